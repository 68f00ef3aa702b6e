// The Tuner window's answer: the tuner at one point of the band the main
// window shows (or of the calculator's frequency), in a few lines: matched or
// why not, the settings with the stress on each part at PW IN (a figure above
// the part's rating marked), the tuner's loss and the power at the antenna,
// with the line only and with the line and the tuner.
#pragma once

#include <QString>

#include <vector>

#include "linemath/exactline.h"
#include "tuner/stationsweep.h"

namespace varnok {

// What the answer is given for.
struct TunerQuestion {
    QString title;                  // "Band 3", "the calculator's frequency"; or why there is nothing
    std::vector<ExactPoint> points; // the line's points (one for the calculator)
    double sourceOhms = 0;          // SOURCE
    double watts = 0;               // PW IN
};

// The answer at point `index` of `question` (rich text).
QString TunerAnswerText(const TunerQuestion &question, const ExactPoint &line,
                        const StationPoint &station, int index);

// A figure as the windows show it: `decimals` places, a minus sign, a dash
// for none (core/figuretext.h).
QString ShownFigure(double value, int decimals);

} // namespace varnok
