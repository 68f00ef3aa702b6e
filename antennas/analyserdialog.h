// Read from analyser: the port (one the system lists, or a device path
// typed in, as a pseudo-terminal must be), the kind of analyser (asked, or
// chosen), the range (the bands' span unless changed) and the number of
// points. Read hands them on; the window stays until then.
#pragma once

#include <QDialog>
#include <functional>

#include "core/analyser.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace varnok {

class AnalyserDialog : public QDialog {
    Q_OBJECT

  public:
    // Points asked for when nothing is remembered: two NanoVNA scans.
    static constexpr int kDefaultPoints = 201;

    explicit AnalyserDialog(QWidget *parent = nullptr);

    // Lists the serial ports present (keeping what is typed) and sets the
    // range to `fromMhz` .. `toMhz` when both are above 0.
    void Prepare(double fromMhz, double toMhz);

    QString Port() const;
    AnalyserKind Kind() const;
    AnalyserSweep Sweep() const;

    void Read_Click();

    // What Read does with port, kind and sweep once they are sound.
    std::function<void(const QString &port, AnalyserKind kind, const AnalyserSweep &sweep)> OnRead;
    // A message with one OK button. Tests may replace it.
    std::function<void(const QString &text)> ShowMessage;

  private:
    QComboBox *port_, *kind_;
    QLineEdit *from_, *to_;
    QSpinBox *points_;
};

} // namespace varnok
