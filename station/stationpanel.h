// The Station menu: the Tuner window and the Feed chain window, built on
// first use, and the station file (Open station..., Save station as...).
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

#include "core/linetable.h"

class QLineEdit;

#include <functional>
#include <vector>

#include "station/tuneranswer.h"

class QLineEdit;

namespace varnok {

class ChainWindow;
class PanelHost;
class Station;
class TunerWindow;

class StationPanel {
  public:
    // `source` and `power` are the main window's SOURCE and PW IN boxes;
    // `table` gives the feedline table that a station file's cables are
    // looked up in.
    // `askOpen` is the open-file dialog (caption, folder, filters; "" when
    // cancelled).
    using AskOpen = std::function<QString(const QString &, const QString &, const QString &)>;
    StationPanel(PanelHost &host, Station &station, QLineEdit *source, QLineEdit *power,
                 std::function<LineTable()> table, AskOpen askOpen);

    // Shows the Tuner window with the station's tuner.
    void mnuTuner_Click();
    // Shows the Feed chain window.
    void mnuFeedChain_Click();
    // Asks for a station file and opens it (OpenStation).
    void mnuOpenStation_Click();
    // Asks where to save the station and saves it there (SaveStationAs).
    void mnuSaveStationAs_Click();

    // Reads the station file `path`: SOURCE and PW IN into their boxes as
    // typing would, the tuner, its place and the chain into the station. A
    // file that cannot be read changes nothing and says why; false then.
    bool OpenStation(const QString &path);
    // Writes the station (the boxes' SOURCE and PW IN, the tuner, its place,
    // the chain, and the keys kept of the file it came from) to `path`.
    bool SaveStationAs(const QString &path);
    void CloseWindows();

    // What the Tuner window's answer is for (TunerWindow::Question), and the
    // boxes it follows; set by the main window before the window is built.
    std::function<TunerQuestion(bool atCalculator)> Question;
    std::vector<QLineEdit *> Followed;

  private:
    PanelHost &host_;
    Station &station_;
    QLineEdit *source_;
    QLineEdit *power_;
    std::function<LineTable()> table_;
    AskOpen askOpen_;
    QPointer<TunerWindow> window_;
    QPointer<ChainWindow> chainWindow_;
};

} // namespace varnok
