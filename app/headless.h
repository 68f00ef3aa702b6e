// VARNOK without a display: `varnok --csv OUT.csv [--station STATION.json]
// BANDS.dat` writes the CSV the sweep view would export for that band table
// through that station, and `--plan OUT.csv` the length planner's CSV of its
// default range. The program's own windows compute them on Qt's offscreen
// platform, never shown, with a copy of the user's settings, so that nothing
// the user keeps changes.
#pragma once

namespace varnok {

// Whether the arguments ask for a headless run (--csv or --plan).
bool WantsHeadless(int argc, char *argv[]);

// Runs it: 0 when the file was written, else 1 with a one-line reason on
// standard error (2 for arguments that cannot be used).
int RunHeadless(int argc, char *argv[]);

} // namespace varnok
