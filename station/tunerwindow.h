// The Tuner window (Station, Tuner...): the station's tuner network, the range
// and Q of its parts, how the coil's loss is counted, the balun, and presets
// of typical tuners. Every change goes straight to the Station, which
// remembers it.
#pragma once

#include <QDialog>

#include "tuner/tuner.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace varnok {

class Station;

class TunerWindow : public QDialog {
    Q_OBJECT

  public:
    TunerWindow(Station &station, QWidget *parent);

    // Shows the station's tuner in the controls.
    void Show(const Tuner &tuner);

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
    // Rows C1, C2, coil; columns min, max, Q.
    QDoubleSpinBox *part_[3][3] = {};
    QLabel *partLabel_[3] = {};
    QLabel *note_ = nullptr;
};

} // namespace varnok
