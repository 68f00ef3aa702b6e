// Exact units that more than one part of the program converts between.
#pragma once

namespace varnok {

inline constexpr double kMetresPerFoot = 0.3048; // international foot, exact by definition

} // namespace varnok
