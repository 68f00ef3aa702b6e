// How a tuner's part above its rating is marked wherever a readout, a table
// or a file shows its stress (the sweep view and the length planner): the
// figure stays as it is and the rating follows it. Shared by sweep/ and
// planner/, so that neither needs the other's panel.
#pragma once

#include <QString>

#include "tuner/tuner.h"

namespace varnok {

// ", above its rating of 3000 V" (a capacitor's V peak) or ", above its
// rating of 2.5 A" (a coil's A RMS) for a part whose stress is above its
// rating; "" for one within it or without a rating.
QString OverRatingText(const TunedPart &part);

} // namespace varnok
