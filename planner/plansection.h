// Which section of the station's feed chain the length planner scans: any of
// its line sections (the main window's line by default), the rest of the
// chain carried around it (lengthplan.h's PlanInputs::before and after).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chain/feedchain.h"
#include "lengthplan/lengthplan.h"

namespace varnok {

struct PlanSection {
    std::size_t element = 0; // its place in the resolved chain, from the antenna
    std::string name;        // "main line (LENGTH)", "RG-8X 10 ft"
    bool main = false;       // the main window's line
};

// The line sections of `chain` (resolved: the main line in it), from the antenna.
std::vector<PlanSection> PlanSections(const FeedChain &chain);

// Scans section `element` of `chain`: its line into `in.line` (the main
// line's as `in.line` holds it already), the elements before and after it into
// `in.before` and `in.after`, each line among them with its own length. A
// chain of the main line alone, or an element that is not a line, scans the
// main line with nothing around it.
void ScanSection(PlanInputs &in, const FeedChain &chain, std::size_t element);

} // namespace varnok
