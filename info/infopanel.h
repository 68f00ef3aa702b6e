// The Help and Feedlines menus and Print: the three reference text windows,
// created on first use, the About message, and a printed image of the window.
#pragma once

#include <QPointer>

namespace varnok {

class PanelHost;
class TextWindow;

class InfoPanel {
  public:
    explicit InfoPanel(PanelHost &host) : host_(host) {}

    void mnuPrint_Click();
    void mnuParallel_Click();
    void mnuCoax_Click();
    void mnuIntro_Click();
    void mnuAbout_Click();

    // Closes the text windows that are shown.
    void CloseWindows();

  private:
    PanelHost &host_;
    QPointer<TextWindow> intro_, parallel_, coax_;
};

} // namespace varnok
