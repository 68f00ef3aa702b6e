// The whole feed between the antenna and the transmitter: a chain of line
// sections, ideal baluns (transformers) and measured two-ports, in order from
// the antenna. An impedance is carried forward through it exactly (antenna to
// transmitter), power element by element, and a measurement taken at the
// transmitter end (or after any element) is carried back to the antenna.
//
// Each element is a linear two-port between its antenna side (load Za) and its
// transmitter side (Zt, what the next element or the tuner sees):
//   - a line section: the exact lossy line of exactline.h, Zt = Zin(Za);
//     back: Za = Zc·(Zc·(1 − e) − Zt·(1 + e)) / (Zt·(1 − e) − Zc·(1 + e)),
//     e = e^(−2γl), the same line run from its input to its load;
//   - a balun or transformer of ratio n (the antenna side sees n times the
//     impedance of the transmitter side): Zt = Za / n, back Za = n·Zt. Its
//     stated loss L dB takes the power P_out = P_in·10^(−L/10) and leaves the
//     impedance as the ideal transformer gives it (a rating, not a network);
//   - a two-port by its S-parameters against a real reference R (port `a`
//     facing the antenna, port `t` the transmitter). With ΓL = (Za − R)/(Za + R)
//     and D = 1 − Saa·ΓL:
//       Γt = Stt + Sta·Sat·ΓL / D,  Zt = R·(1 + Γt)/(1 − Γt),
//       P_out / P_in = |Sat|²·(1 − |ΓL|²) / (|D|²·(1 − |Γt|²));
//     back: ΓL = (Γt − Stt) / (Saa·(Γt − Stt) + Sta·Sat).
//
// A point without figures is not an error: it carries a reason in plain words
// (a static string) and no figures. Nothing here throws, and no figure is ever
// NaN or infinite.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "chain/touchstone2.h"
#include "linemath/exactline.h"

namespace varnok {

// A line section. `main` marks the main window's line, whose figures are
// filled in by ResolveChain (the `line` here is then not used).
struct ChainLine {
    ExactFeedline line;
    bool main = false;
    std::string cable; // the cable table's name when the line is one of its lines
};

// An ideal balun or transformer: the antenna side sees `ratio` times the
// impedance of the transmitter side (a 4:1 balun has ratio 4).
struct ChainBalun {
    double ratio = 1;
    double lossDb = 0; // stated loss, dB (0: ideal)
};

// A two-port by its S-parameters (a choke, a filter, a switch).
struct ChainTwoPort {
    std::shared_ptr<const TwoPortData> data;
    int antennaPort = 1;    // 1 or 2: the port facing the antenna
    std::string touchstone; // the file it was read from, as the station names it
};

using ChainElement = std::variant<ChainLine, ChainBalun, ChainTwoPort>;

// From the antenna to the transmitter.
using FeedChain = std::vector<ChainElement>;

// The chain with the main window's line (already guarded as the caller wants)
// put where the chain marks it, or first when no element is marked.
FeedChain ResolveChain(const FeedChain &chain, const ExactFeedline &mainLine);

// Every line section taken through GuardedFeedline with `startMhz`, as a band's
// sweep takes its line.
FeedChain GuardedChain(const FeedChain &chain, double startMhz);

// One element at one frequency: what its antenna side sees and what its
// transmitter side shows, and the power through it.
struct ChainStep {
    Complex zAntenna;     // the load at its antenna side, ohms
    Complex zTransmitter; // the impedance at its transmitter side, ohms
    double wattsIn = 0;   // into its transmitter side, W
    double wattsOut = 0;  // out of its antenna side into the load, W
    double wattsLost = 0; // wattsIn − wattsOut, W
    std::optional<double> lossDb; // 10·log10(wattsIn / wattsOut); empty when nothing comes out
    // A line section's figures at wattsIn (its voltage, current, loss).
    std::optional<ExactPoint> line;
};

// The chain at one frequency.
struct ChainPoint {
    double mhz = 0;
    Complex load;              // the antenna, ohms
    const char *why = nullptr; // no figures, and why; every figure below is then 0
    std::size_t failedAt = 0;  // the element where the figures end (with `why`)
    Complex zin;               // what the transmitter end shows, ohms
    std::vector<ChainStep> steps; // one per element, from the antenna
    double wattsIn = 0;        // into the transmitter end, W
    double wattsLoad = 0;      // reaching the antenna, W
    std::optional<double> totalLossDb; // 10·log10(wattsIn / wattsLoad)
    std::optional<double> swrTx;       // at the transmitter end against `sourceOhms`

    bool Ok() const { return why == nullptr; }
};

// The antenna `load` at `mhz` carried through `chain` to its transmitter end,
// with `watts` flowing in there; `sourceOhms` is the reference of the SWR at
// the transmitter. Each line section as ExactLinePoint takes it (no guard is
// applied here). An empty chain passes the load through.
ChainPoint ChainForward(std::span<const ChainElement> chain, double mhz, const Complex &load,
                        double sourceOhms, double watts);
// The same into `p`, whatever it held before: a sweep carries its points
// through one ChainPoint, its steps' memory kept from point to point.
void ChainForwardInto(ChainPoint &p, std::span<const ChainElement> chain, double mhz,
                      const Complex &load, double sourceOhms, double watts);

struct CarriedBack {
    Complex z;                 // the impedance at the antenna side, ohms
    const char *why = nullptr; // it cannot be found, and why
    bool Ok() const { return why == nullptr; }
};

// An impedance `measured` at the transmitter side of the first `elements`
// elements of `chain` (all of them: at the transmitter end) carried back to
// the antenna: the impedance the antenna itself shows. No figures where an
// element cannot be undone there (a two-port that does not transmit, a
// section whose input shows its own Zc) or where the antenna would need a
// negative resistance.
CarriedBack ChainBack(std::span<const ChainElement> chain, std::size_t elements, double mhz,
                      const Complex &measured);

// The whole chain at one point as one line's figures, for the views that show
// a line: input impedance, SWR at the transmitter (against `sourceOhms`) and at
// the antenna (against the resistance `antennaRefOhms`), the total loss, the
// power, the highest voltage and current over the line sections (their place
// counted in their own section), the matched loss of all line sections and the
// stated losses; Zc and γl of the section `refSection` (when it is a line).
ExactPoint ChainAsLinePoint(const ChainPoint &point, double antennaRefOhms,
                            std::size_t refSection = 0);
// The same written into `e`, which must be as ExactPoint{} makes it.
void ChainAsLinePointInto(ExactPoint &e, const ChainPoint &point, double antennaRefOhms,
                          std::size_t refSection = 0);

// Whether two chains carry every point alike: the same elements, lines,
// ratios and losses, the same two-port data facing the same way (the main
// line's own figures are not compared). An empty chain is the main line alone.
bool SameChain(const FeedChain &a, const FeedChain &b);

// A short name of an element for titles and notes ("4:1 balun", "RG-8X 10 ft",
// "choke.s2p"). `main` names the main window's line.
std::string ChainElementName(const ChainElement &element, const std::string &main = "line");

} // namespace varnok
