// What the Tuner window answers for: the band the main window shows, swept
// as the sweep view sweeps it, or the calculator's frequency with its load.
#pragma once

#include "station/tuneranswer.h"

namespace varnok {

class ProjectBoxes;

TunerQuestion AskTuner(const ProjectBoxes &project, bool atCalculator);

} // namespace varnok
