// varnok --read-analyser PORT --from MHZ --to MHZ --points N --output FILE.s1p
//        [--kind nanovna|rigexpert]
// reads a sweep from an analyser without a display and writes it as a
// Touchstone file (never over a file that exists). One line on standard
// output says what was written; a failure prints one line with its reason
// on standard error.
#pragma once

namespace varnok {

// Exit codes: 0 written, 1 the reading or the writing failed, 2 the command
// line is wrong.
inline constexpr int kReadAnalyserFailed = 1;
inline constexpr int kReadAnalyserUsage = 2;

// Whether the arguments ask for a reading.
bool WantsReadAnalyser(int argc, char *argv[]);
// Runs the reading the arguments describe; makes a QCoreApplication when
// there is none. Returns the exit code.
int ReadAnalyserCommand(int argc, char *argv[]);

} // namespace varnok
