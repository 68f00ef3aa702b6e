/*
 * Builds the texts of the planner's row names and CSV notes, and narrows a plan to the rows that
 * count. Frequencies are rounded to the hertz, then formatted through BoxForm. CountingRanges
 * copies the counting columns into a smaller plan, lets MatchedRanges find the stretches there,
 * and maps each worst band back to its index among all rows. PlanNotes joins the notes for the
 * line, the chain, the tuner with its place, and the range.
 */
#include "planner/planrows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/numtext.h"
#include "linemath/sweepcsv.h"

namespace varnok {

namespace {

// "1.8", "14.35", "7": a frequency as the sweep view writes it, to the hertz.
std::string Mhz(double mhz) {
    char buf[32];
    // Six decimals of a MHz is one hertz; printing and parsing back drops smaller noise, so
    // 14.3500004 becomes 14.35.
    std::snprintf(buf, sizeof buf, "%.6f", mhz);
    return BoxForm(std::strtod(buf, nullptr));
}

std::string Range(double from, double to) {
    // When the end is not above the start, whether equal or reversed, only the start is named: "7
    // MHz".
    return to > from ? Mhz(from) + " \u2013 " + Mhz(to) + " MHz" : Mhz(from) + " MHz";
}

std::string Part(const char *name, const PartRange &r, const char *unit) {
    // For example, "C 10 to 250 pF (Q 2000)".
    return std::string(name) + " " + BoxForm(r.min) + " to " + BoxForm(r.max) + " " + unit +
           " (Q " + BoxForm(r.q) + ")";
}

// A length for a note, in `unit`, to six significant digits: "3.048 m".
std::string NoteLength(double feet, LengthUnit unit) {
    char buf[32];
    // "%.6g" keeps six significant digits, so 10 ft in metres gives 3.048.
    std::snprintf(buf, sizeof buf, "%.6g", ToUnit(feet, Measure::Length, unit));
    return BoxForm(std::strtod(buf, nullptr)) + " " + UnitSymbol(unit);
}

} // namespace

std::string BandRowName(int band, double startMhz, double endMhz) {
    return "Band " + std::to_string(band) + ": " + Range(startMhz, endMhz);
}

std::string MeasuredRowName(int number, const std::string &name, const std::vector<double> &mhz) {
    // Appended, not "M" + ...: GCC 12 warns wrongly of an overlap there (-Wrestrict).
    std::string row = "M";
    row += std::to_string(number);
    row += ' ';
    row += name;
    // The first and last frequencies stand for the antenna's span.
    if (!mhz.empty()) row += ": " + Range(mhz.front(), mhz.back());
    return row;
}

std::vector<PlanRange> CountingRanges(const LengthPlan &plan, const std::vector<bool> &counts) {
    std::vector<int> rows; // the counting rows, as indices into all
    // Counts treats a missing flag as counting.
    for (int b = 0; b < plan.bandCount; ++b)
        if (Counts(counts, b)) rows.push_back(b);
    if (rows.empty()) return {};
    // When every row counts, the plan is used as it is, with no copy.
    if (static_cast<int>(rows.size()) == plan.bandCount) return MatchedRanges(plan);
    LengthPlan part;
    part.lengths = plan.lengths;
    part.bandCount = static_cast<int>(rows.size());
    // Cells are laid out length by length, each holding the counting bands in order. With rows {0,
    // 2} of three bands, the order is k0:b0, k0:b2, k1:b0, and so on.
    part.cells.reserve(plan.lengths.size() * rows.size());
    for (std::size_t k = 0; k < plan.lengths.size(); ++k)
        for (int b : rows)
            part.cells.push_back(plan.At(k, b));
    std::vector<PlanRange> ranges = MatchedRanges(part);
    for (PlanRange &r : ranges)
        r.worstBand = rows[static_cast<std::size_t>(std::clamp(r.worstBand, 0, part.bandCount - 1))];
    return ranges;
}

std::string TunerNote(const Tuner &t) {
    std::string text = std::string("Tuner: ") + TunerNetworkName(t.network);
    if (t.network == TunerNetwork::Automatic)
        return text + ", matches up to SWR " + BoxForm(t.autoMaxSwr) + ":1";
    // Only the high-pass T has two capacitors, named C1 and C2; other networks have one, named
    // "C".
    const bool isT = t.network == TunerNetwork::HighPassT;
    text += ", " + Part(isT ? "C1" : "C", t.cap1, "pF");
    if (isT) text += ", " + Part("C2", t.cap2, "pF");
    text += ", " + Part("coil", t.coil, "\u00b5H");
    text += t.coilLoss == CoilLoss::Series ? " series loss" : " parallel loss";
    text += ", balun " + BoxForm(t.balun) + ":1";
    return text;
}

std::string PlanTunerPlace(const PlanInputs &in) {
    return in.place == TunerPlace::Antenna ? "tuner at the antenna" : "tuner at the transmitter";
}

std::string PlanChainNote(const PlanInputs &in) {
    // There is no note when nothing sits before or after the section.
    if (in.before.empty() && in.after.empty()) return {};
    std::string text = "Feed chain from the antenna: ";
    // Elements are listed from the antenna: those before, then the section, then those after.
    for (const ChainElement &e : in.before) text += ChainElementName(e) + ", ";
    text += "the section scanned";
    for (const ChainElement &e : in.after) text += ", " + ChainElementName(e);
    return text + "; " + PlanTunerPlace(in);
}

std::vector<std::string> PlanNotes(const PlanInputs &in, const std::string &description,
                                   LengthUnit unit) {
    const auto length = [unit](double feet) { return NoteLength(feet, unit); };
    std::vector<std::string> notes = {
        "VARNOK length plan" + (description.empty() ? std::string() : ": " + description),
        FeedlineNote(in.line, in.sourceOhms, in.watts, unit, false),
    };
    if (const std::string chain = PlanChainNote(in); !chain.empty()) notes.push_back(chain);
    notes.push_back(TunerNote(in.tuner) + "; " +
                    (in.place == TunerPlace::Antenna
                         ? "at the antenna's feedpoint, matching the antenna to SOURCE"
                         : "at the transmitter"));
    notes.push_back("Lengths in " + std::string(UnitSymbol(unit)) + ", from " + length(in.fromFeet) +
                    " to " + length(in.toFeet) + " in steps of " + length(in.stepFeet));
    return notes;
}

} // namespace varnok
