// What the windows need from Qt beyond its widgets: twip geometry, the
// window's fonts, the program-level activation of windows, and the lost-focus
// event of a box.
#pragma once

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/state.h"

class QLineEdit;
class QPushButton;

namespace varnok {

// Places are given in 1/1440 inch; at 96 logical dpi that is 15 per pixel
// (Qt scales logical pixels on high-DPI screens).
inline constexpr int kTwipsPerPixel = 15;
inline int Px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}
inline QRect Twips(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

inline constexpr double kSmallPt = 6.75;   // small captions
inline constexpr double kDefaultPt = 8.25; // everything else

// The windows' face: Arial, for which the main window has Liberation Sans
// stand in where Arial is absent.
inline constexpr char kFaceName[] = "Arial";
QFont Face(double points);

// The interface face, for everything that names no face of its own (menus,
// dialogs, message boxes, tooltips, the sweep view, the chooser):
// Liberation Sans, which the package depends on, else a sans face of the
// system, in the application's size. Named, not left to fontconfig's
// "sans-serif": with only the Liberation fonts installed, fontconfig answers
// that with Liberation Mono, a fixed-width face.
QFont InterfaceFace();
// Makes it the application's font; main() does so before any window exists.
void UseInterfaceFace();

// Tracks which window of this program is its active one, and calls the main
// window's activate and deactivate handlers exactly when that changes between
// the main window and another window of the program. Switching to another
// program changes nothing. Qt reports activation asynchronously and does not
// give it back to the main window when a secondary window goes away, so the
// program's own show and hide calls make the change at once; the later
// asynchronous report then finds nothing to do.
class ActivationTracker : public QObject {
  public:
    ActivationTracker(QWidget *main, std::function<void()> activate,
                      std::function<void()> deactivate);
    ~ActivationTracker() override;

    // Windows other than the main window that count as the program's windows.
    void Register(QWidget *window);
    // Shows a registered window, activates it and runs the transition now.
    void ShowWindow(QWidget *window);
    // Makes `window` the program's active window now (the main window at start-up).
    void MakeActive(QWidget *window);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    bool IsProgramWindow(QObject *object) const;

    QWidget *main_;
    std::function<void()> activate_, deactivate_;
    QPointer<QWidget> active_;
    std::vector<QPointer<QWidget>> windows_;
};

// The palette colour of a colour number (see PaletteColor).
inline QColor CurveColor(double colorNumber) {
    const Rgb c = PaletteColor(colorNumber);
    return {c.r, c.g, c.b};
}

// Calls `handler` when `box` loses the focus to another control or window of
// the program; not on program writes, menus or switching to another program.
void OnLostFocus(QWidget *box, std::function<void()> handler);

// Calls `handler` as OnLostFocus does, but only when the text of `box` changed
// while it had the focus (typed, pasted or set) since it was last entered from
// another control: passing through the box, or leaving it as it was, calls
// nothing.
void OnEditedAndLeft(QLineEdit *box, std::function<void()> handler);

// Keeps Alt+key from typing into any text box of the application: a key held
// with Alt (and not Ctrl, which AltGr brings on some systems) is a command or
// a menu's access key, never text. The filter lives as long as `owner`.
void KeepAltFromTyping(QObject *owner);

// Gives a box without a frame a thin rectangle while it has the focus, so that
// the focus can be seen; the text keeps its place.
void ShowFocusWithoutFrame(QLineEdit *box);

// A push button that Enter does not press unless it has the focus.
QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, QRect place);

// A one-pixel rule drawn between two points given in twips.
QWidget *MakeLine(QWidget *parent, const char *name, int x1, int y1, int x2, int y2);

} // namespace varnok
