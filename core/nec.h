// Antennas modelled with NEC-2: the deck that makes `nec2c` compute the
// feed-point impedance at chosen frequencies, the reading of that impedance
// from nec2c's printed output, and the deck of a centre-fed horizontal
// doublet.
//
// A NEC-2 deck is a text of cards, one a line: a two-letter name (CM, CE,
// GW, GE, GN, EX, LD, FR, RP, XQ, EN, ...) and its figures, separated by
// blanks or commas. Comments (CM, CE) come first, then the geometry up to
// GE, then the program control cards, ended by EN.
//
// nec2c prints, for every frequency, a "FREQUENCY : 1.4000E+01 MHz" line and,
// for the excitation, an "ANTENNA INPUT PARAMETERS" table whose rows hold tag,
// segment, voltage, current, impedance and admittance (real and imaginary
// each) and power; the impedance is the fifth pair of figures. Its figures
// have five significant digits; the frequencies of the FR card as nec2c echoes
// it ("DATA CARD No: 2 FR 0 201 0 0 1.40000E+01 1.75000E-03") have six.
//
// Plain C++: the window runs nec2c and shows the messages.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/measured.h"

namespace varnok {

// The frequencies of one run: `count` evenly spaced from `startMhz` to
// `endMhz` (both included; one frequency when count is 1).
struct NecSweep {
    double startMhz = 0;
    double endMhz = 0;
    int count = 1;

    // Frequency k (0..count−1), MHz: f0 + (f1 − f0)·k/(count − 1).
    double At(int k) const;
};

// A deck made for an impedance run, or why none could be made.
struct NecDeck {
    std::string text;  // the deck to hand to nec2c; empty on a fault
    std::string error; // why the deck cannot be run; empty when it can
    bool Ok() const { return error.empty(); }
};

// The deck `deck` rewritten to compute the feed-point impedance at the
// frequencies of `sweep`: comments, geometry and every card that shapes the
// impedance (GN, EX, LD, TL, NT, GD, KH, EK, ...) are kept in order; the
// cards that only ask for other output or start a run (FR, RP, XQ, NE, NH,
// PL, PQ, PT, CP, WG, NX, EN) are dropped, and the deck ends in
//   PT -1 0 0 0           (currents not printed: less to write and read)
//   FR 0 n 0 0 f0 df      (linear steps of df MHz from f0)
//   XQ
//   EN
// A deck that does not start with CM or CE gets a CE card first; CM cards
// not closed by a CE get one. Nothing after EN counts. Refused: a deck
// without GW or other geometry, without GE, or without an EX card (without a
// source NEC computes no input impedance).
NecDeck NecImpedanceDeck(std::string_view deck, const NecSweep &sweep);

// The impedances nec2c printed, in the order printed: one per frequency, of
// the first row of its "ANTENNA INPUT PARAMETERS" table (the first source
// of the deck). The frequency is that of the FR card echoed before it where
// the printed one agrees with it to its five digits, else the printed one.
// `lines` holds the line of each point's table row, counted from 1 as
// measured.h counts them. A fault leaves `error` and `errorLine` set.
struct NecPrinted {
    std::vector<MeasuredPoint> points;
    std::vector<std::size_t> lines;
    std::string error;
    std::size_t errorLine = 0; // 0: the output as a whole
};
NecPrinted ScanNecOutput(std::string_view output);

// True when `bytes` look like nec2c's (or another NEC-2's) printed output.
bool LooksLikeNecOutput(std::string_view bytes);

// The impedances of a run of NecImpedanceDeck(…, sweep): exactly one per
// frequency of `sweep`, each printed frequency within half a unit of its
// fifth digit of the one asked for, which the point then carries. Else an
// error naming `name`.
Measurement ReadNecRun(std::string_view output, std::string_view name, const NecSweep &sweep);

// What nec2c said when a run failed: its last lines that are not blank (at
// most three), without blanks around them, joined by line ends.
std::string NecFailureText(std::string_view output);

// Points of several runs as one measurement: sorted by frequency, a
// frequency that two runs share taken once (from the earlier run).
std::vector<MeasuredPoint> MergeRuns(std::span<const std::vector<MeasuredPoint>> runs);

// --- where a model was computed ------------------------------------------------

// A stretch of frequency, MHz, both ends included.
struct MhzRange {
    double low = 0, high = 0;
};

// The stretches `sweeps` cover, rising, those that overlap or touch merged:
// a model computed at them has figures there and nowhere between.
std::vector<MhzRange> CoveredRanges(std::span<const NecSweep> sweeps);

// Runs of `points` (rising frequency) that lie in one range each (its ends
// taken a billionth wider, for the rounding of the last frequency): index
// pairs [first, last), in order, runs without points left out. Points
// outside every range belong to no run. Without ranges, one run of all the
// points.
struct PointRun {
    std::size_t first = 0, last = 0;
};
std::vector<PointRun> RunsInRanges(std::span<const MeasuredPoint> points,
                                   std::span<const MhzRange> ranges);

// The range of `ranges` that holds all of [low, high], if any; without
// ranges, any stretch is held.
bool WithinOneRange(std::span<const MhzRange> ranges, double low, double high);

// --- before a run: what a deck asks of nec2c ---------------------------------

// Why a deck should not be run as it stands, and what its run would cost.
struct NecDeckCheck {
    // Why nec2c cannot run it at all, naming the card and its line: a
    // straight wire (GW) of zero length, on which nec2c computes without end,
    // or a wire without segments. Empty when there is none.
    std::string refusal;
    // The wires whose segments are longer than a twentieth of the wavelength
    // at the highest frequency, one line each; empty when there are none.
    // NEC's thin-wire currents are good to about λ/10; λ/20 is the margin
    // decks (and the doublet form) are made to.
    std::string longSegments;
    double highestMhz = 0;     // of all the sweeps
    long long segments = 0;    // in all, patches and the copies of GR and GM included
    long long frequencies = 0; // in all the sweeps
    bool sommerfeld = false;   // a GN 2 card: real ground by the Sommerfeld-Norton method
    double workUnits = 0;      // NecWorkUnits of the whole run
};
NecDeckCheck CheckNecDeck(std::string_view deck, std::span<const NecSweep> sweeps);

// The work of a run of `segments` segments at `frequencies` frequencies, in
// units that nec2c takes a fixed time for on a given machine: per frequency
// N³ (factoring the matrix) + 160·N² (filling it), and with Sommerfeld-Norton
// ground another 640·N² + 2·10⁷ (the ground's interpolation grid and its
// slower fill). The shape was fitted to runs of nec2c 1.3 of 21 to 1201
// segments in free space and over average ground; the time a unit takes is
// measured on the machine itself (NecCalibrationDeck).
double NecWorkUnits(long long segments, long long frequencies, bool sommerfeld);

// The deck that measures how fast this machine's nec2c is: a straight wire
// of kNecCalibrationSegments segments in free space at
// kNecCalibrationFrequencies frequencies; its run takes
// NecWorkUnits(kNecCalibrationSegments, kNecCalibrationFrequencies, false)
// units (a few tenths of a second on a 2020 laptop).
inline constexpr int kNecCalibrationSegments = 301;
inline constexpr int kNecCalibrationFrequencies = 4;
std::string NecCalibrationDeck();

// A run time as people say it: "about 40 seconds", "about 12 minutes",
// "about 5.6 hours".
std::string DurationText(double seconds);

// --- a doublet in a minute ---------------------------------------------------

enum class NecGround { FreeSpace, Perfect, AverageReal };

// Average real ground as NEC models it: relative permittivity 13 and
// conductivity 0.005 S/m, the usual figures for "average" soil.
inline constexpr double kAverageGroundPermittivity = 13;
inline constexpr double kAverageGroundSiemensPerMetre = 0.005;

struct Doublet {
    double lengthMetres = 0; // end to end
    double heightMetres = 0; // above the ground (ignored in free space)
    double diameterMm = 0;   // of the wire
    NecGround ground = NecGround::FreeSpace;
    double highestMhz = 30; // highest frequency it will be run at
};

// Segments of the doublet's wire: odd, so that one sits at the centre feed;
// each at most a twentieth of the wavelength at the highest frequency
// (λ = 299.792458/f m), and at least 21: n = max(21, ⌈20·L/λ⌉), made odd.
// Not capped: a wire that needs more than kMostDoubletSegments is refused
// by DoubletProblem. A count beyond any int comes back as INT_MAX.
int DoubletSegments(const Doublet &d);

// The most segments the doublet form makes: 2001 segments take nec2c about
// 10 s per frequency over ground, an hour and more for the bands.
inline constexpr int kMostDoubletSegments = 2001;

// Why the doublet cannot be modelled ("the length must be above 0"), or "".
std::string DoubletProblem(const Doublet &d);

// The deck of a centre-fed horizontal doublet along the y axis, at the
// height above the ground (z), fed by a 1 V source at the middle segment:
//   CM <description>
//   CE
//   GW 1 n 0 −L/2 h 0 L/2 h r
//   GE 0 (free space) or GE 1 (over ground)
//   GN 1 (perfect ground) or GN 2 0 0 0 13 0.005 (average real ground,
//   Sommerfeld-Norton)
//   EX 0 1 m 0 1 0
//   FR 0 1 0 0 f 0
//   EN
// with n segments, m = (n + 1)/2, r the radius in metres and f the highest
// frequency; figures in their shortest exact text. In free space the height
// is 0.
std::string DoubletDeck(const Doublet &d);

} // namespace varnok
