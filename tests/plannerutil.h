// Helpers of the length planner's tests: the planner opened as a user opens
// it and its scan waited for, and the doublet the planner's tests scan.
#pragma once

#include "planner/lengthplanner.h"
#include "testutil.h"

namespace testutil {

constexpr int kScanMs = 60000; // the ASan build scans slowly

inline varnok::LengthPlanner *Planner(VARNOK &w) {
    return w.findChild<varnok::LengthPlanner *>("LengthPlanner");
}

// Whether the scan ended with a plan within kScanMs.
inline bool Waited(varnok::LengthPlanner *p) {
    return QTest::qWaitFor([p] { return !p->Scanning() && !p->Plan().lengths.empty(); }, kScanMs);
}

// Opens the planner from its menu entry, quiet, and waits for its scan.
inline varnok::LengthPlanner *OpenAndScan(VARNOK &w) {
    Choose(&w, "mnuLengthPlanner");
    varnok::LengthPlanner *p = Planner(w);
    if (!p) qFatal("no planner after Station, Feedline length planner");
    p->ShowMessage = kQuiet;
    if (!Waited(p)) qFatal("the scan did not finish");
    return p;
}

// Two bands of a doublet (40 m and 20 m) on window line: the figures of an
// earlier sample, kept as a fixed case.
inline void EnterDoublet(VARNOK &w) {
    EnterBand(&w, "1", "7", "7.3", "3000", "1500", "1800", "-1900");
    EnterBand(&w, "2", "14", "14.35", "180", "520", "260", "700");
    EnterLine(&w, "400", "100", ".902", ".26", "7");
}

} // namespace testutil
