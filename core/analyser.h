// Reading a sweep from an antenna analyser over its serial port: the two
// families' text protocols, as a conversation that is handed the bytes the
// device sends and says which bytes to send it. No port, thread or clock in
// here: the window (antennas/analyserread.h) owns the port and the timeout.
//
// NanoVNA (and its H, H4 and F variants), a shell over USB CDC serial at any
// baud rate:
//   - The host sends a command ending in "\r". The device echoes it followed
//     by "\r\n", sends its reply lines, each ending in "\r\n", then the prompt
//     "ch> " (no line end). Everything before the echo of the command just
//     sent (a prompt left over, the reply to an earlier command) is skipped.
//   - "info" first: its lines name the board; a line that holds the word
//     "points" and a whole number raises or lowers the points a scan may have
//     from 101.
//   - "scan START_HZ STOP_HZ POINTS 3" answers one line a point,
//     "FREQ_HZ S11_RE S11_IM" (mask 1 = frequency, 2 = S11, against 50 ohms
//     and calibrated on the device). Firmware that knows no mask answers it
//     with nothing or with a "usage" line; then every scan is
//     "scan START STOP POINTS", then "frequencies" (one frequency in Hz a
//     line) and "data 0" (one "RE IM" line a point).
//   - The impedance is Z = 50·(1 + Γ)/(1 − Γ); Γ = 1 (an open circuit) has
//     none and is a gap.
//
// RigExpert AA, a line protocol at 38400 baud, 8N1, commands ending in
// "\r\n":
//   - "VER" names the model, then "OK".
//   - "FQ<centre Hz>" and "SW<span Hz>" each answer "OK".
//   - "FRX<n>" answers n + 1 lines "MHz,R,X" from centre − span/2 to
//     centre + span/2, then "OK". A line that repeats the command is an echo
//     and skipped; "ERROR" ends the reading.
//
// Both: a sweep of more points than one scan may hold is read in segments,
// consecutive stretches of the requested points that share no point, joined
// in order; the frequencies must rise strictly from first to last. Blank
// lines and stray "\r" are skipped. A figure that reads "nan" (or is not
// finite) leaves a gap at that point: it is kept as a point whose R and X are
// NaN. Any other line that does not parse ends the reading with a message
// that quotes it, and nothing is kept; so do a count of points other than the
// one asked for, an answer that never comes (TimedOut) and a device that goes
// away (HungUp).
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/measured.h"

namespace varnok {

enum class AnalyserKind {
    Unknown,   // asked with "VER": a NanoVNA answers with its prompt, a RigExpert with "OK"
    NanoVNA,   // NanoVNA, -H, -H4, -F
    RigExpert, // RigExpert AA series
};

// "NanoVNA", "RigExpert AA", or "analyser" for Unknown.
std::string AnalyserKindName(AnalyserKind kind);

// What is asked: `points` frequencies evenly spaced from `fromMhz` to
// `toMhz`, both included.
struct AnalyserSweep {
    double fromMhz = 0;
    double toMhz = 0;
    int points = 0;

    // Frequency k (0..points−1) in whole hertz: f0 + (f1 − f0)·k/(points − 1).
    long long HzAt(int k) const;
};

// Fewest and most points of one reading.
inline constexpr int kFewestAnalyserPoints = 2;
inline constexpr int kMostAnalyserPoints = 10001;
// Points of one NanoVNA scan unless its "info" says otherwise.
inline constexpr int kNanoVNAScanPoints = 101;
// Points of one RigExpert FRX: a sweep of up to kMostAnalyserPoints is one.
inline constexpr int kRigExpertScanPoints = kMostAnalyserPoints;
// Longest line a device may send; a longer one is no answer of either family.
inline constexpr std::size_t kLongestAnalyserLine = 512;

// Why a sweep cannot be asked for, or "" when it can: a range that does not
// rise from above 0 MHz, or a number of points outside the limits above.
std::string AnalyserSweepProblem(const AnalyserSweep &sweep);

// The segments of a sweep of `sweep.points` points for scans of at most
// `most` points (at least 2): as few as can be, of sizes differing by at most
// one, each at least 2 points long. Each is the index of its first point and
// its number of points; they follow one another without gap or overlap.
struct AnalyserSegment {
    int first = 0;
    int points = 0;
};
std::vector<AnalyserSegment> AnalyserSegments(int points, int most);

// Z = 50·(1 + Γ)/(1 − Γ) for Γ = re + j·im: R = 50·(1 − re² − im²)/d,
// X = 100·im/d with d = (1 − re)² + im². Γ = 1, or figures that are not
// finite, give NaN for both.
MeasuredPoint ImpedanceFromS11(double mhz, double re, double im);

// What a reading brought.
struct AnalyserReading {
    AnalyserKind kind = AnalyserKind::Unknown;
    std::string model;                 // as the device names itself; may be empty
    std::vector<MeasuredPoint> points; // rising frequency; gaps have NaN R and X
    std::size_t gaps = 0;              // points without figures
};

// One reading, as a conversation with the device.
class AnalyserSession {
  public:
    enum class State { Running, Done, Failed };

    // `kind` Unknown asks the device first. The sweep must have no
    // AnalyserSweepProblem; one that has fails at once with it.
    AnalyserSession(AnalyserKind kind, AnalyserSweep sweep);

    // The bytes to send the device now (empty when there are none); taken once.
    std::string TakeOutput();
    // Bytes received, in any pieces.
    void Feed(std::string_view bytes);
    // Nothing came for `seconds` while an answer was awaited.
    void TimedOut(double seconds);
    // The port went away (a cable pulled, the device reset); `why` as the
    // system says it, may be empty.
    void HungUp(std::string_view why);

    State GetState() const { return state_; }
    bool Running() const { return state_ == State::Running; }
    // What went wrong, one sentence or two; empty unless Failed.
    const std::string &Error() const { return error_; }
    AnalyserKind Kind() const { return kind_; }
    // Points read so far, and in all.
    int PointsRead() const;
    int PointsTotal() const { return sweep_.points; }
    // The command awaiting its answer, without its line end ("" when none).
    const std::string &Awaiting() const { return command_; }
    // After Done: the points read (taken once).
    AnalyserReading TakeReading();

  private:
    enum class Step { Ver, Info, Scan, ScanNoMask, Frequencies, Data, Fq, Sw, Frx, None };

    void Send(Step step, std::string command);
    void Line(std::string_view line);
    void Prompt();
    void ReplyEnded(); // NanoVNA prompt or RigExpert "OK"
    void NextSegment();
    void NanoScanRead();
    void NanoNoMaskRead();
    void RigSweepRead();
    void Finish();
    void Fail(std::string why);
    // "the NanoVNA's answer to "scan ..."": how messages name the reply.
    std::string Answer() const;
    std::string Who() const;

    AnalyserKind kind_;
    AnalyserSweep sweep_;
    State state_ = State::Running;
    std::string error_;
    std::string output_, input_;
    Step step_ = Step::None;
    std::string command_;
    bool echoed_ = false;            // NanoVNA: the echo of command_ came
    std::vector<std::string> lines_; // the reply to command_ so far
    int scanMost_ = kNanoVNAScanPoints;
    bool noMask_ = false;
    std::vector<AnalyserSegment> segments_;
    std::size_t segment_ = 0;
    std::vector<double> frequencies_; // NanoVNA without mask: of the segment, Hz
    AnalyserReading reading_;
};

// --- the file a reading is kept in ----------------------------------------

// The reading as a Touchstone version 1 one-port file: "# Hz Z RI R 50",
// each point's frequency in hertz and R/50, X/50, every number in the
// shortest form that reads back to the same double. `origin` lines ("read
// from ... on ...") head it as "!" comments; a gap is a comment line of its
// own ("! 14.1 MHz: no reading"), for the format has no room for a point
// without figures.
std::string AnalyserTouchstone(const AnalyserReading &reading,
                               const std::vector<std::string> &origin);

// The name a reading is kept under: "nanovna-" or "rigexpert-" (or
// "analyser-"), then the local date and time "YYYYMMDD-HHMMSS", then "-2",
// "-3", ... for `attempt` 2, 3, ..., then ".s1p".
std::string AnalyserFileName(AnalyserKind kind, const std::tm &local, int attempt = 1);

} // namespace varnok
