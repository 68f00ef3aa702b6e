// The Tuner window (Station, Tuner...): the station's tuner network, the range
// and Q of its parts, how the coil's loss is counted, the balun, and presets
// of typical tuners. Every change goes straight to the Station, which
// remembers it.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

#include "station/tuneranswer.h"
#include "tuner/tuner.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace varnok {

class Station;

class TunerWindow : public QDialog {
    Q_OBJECT

  public:
    TunerWindow(Station &station, QWidget *parent);

    // Shows the station's tuner in the controls.
    void Show(const Tuner &tuner);

    // What the tuner's answer is given for: the line's points of the band
    // the main window shows, or (`atCalculator`) of the calculator's
    // frequency; set by the main window.
    std::function<TunerQuestion(bool atCalculator)> Question;
    // The answer follows every edit of these boxes.
    void Follow(const std::vector<QLineEdit *> &boxes);
    // Works the answer out again and shows it.
    void Answer();

  private:
    // The tuner the controls show.
    Tuner Shown() const;
    // Controls that the chosen network does not use are greyed.
    void Enable();
    void Edited();

    Station &station_;
    bool filling_ = false;
    QComboBox *preset_ = nullptr;
    QComboBox *network_ = nullptr;
    QComboBox *coilLoss_ = nullptr;
    QComboBox *balun_ = nullptr;
    QDoubleSpinBox *autoSwr_ = nullptr;
    // Rows C1, C2, coil; columns min, max, Q, rating.
    QDoubleSpinBox *part_[3][4] = {};
    QLabel *partLabel_[3] = {};
    QLabel *note_ = nullptr;
    QLabel *refused_ = nullptr; // what of the settings file was not taken as written
    QComboBox *answerAt_ = nullptr;
    QSlider *answerPoint_ = nullptr;
    QLabel *answer_ = nullptr;
};

} // namespace varnok
