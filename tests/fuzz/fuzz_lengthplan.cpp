// Fuzz target: the length planner's scan (lengthplan/lengthplan.h) fed any
// doubles: bands of a few points with any frequencies and loads, any line,
// tuner, SOURCE and PW IN, and any range and step of lengths (a scan of more
// than a few dozen lengths is taken with a coarser step, to keep each run
// short). Nothing throws or crashes, and:
//   - a step that is not above 0, a range that is reversed or not finite, or
//     more than kPlanMaxLengths lengths give an empty plan; else the lengths
//     run from the first by the step, none beyond the last;
//   - every figure of every cell is finite, the line adds loss (the worst
//     total loss is not below the worst tuner loss), a band counts as matched
//     exactly when all its points are, and no more points match than it has;
//   - each stretch offered lies inside the scan, its length inside it, where
//     every band matches, with finite figures;
//   - the parts at a length lie inside their ranges, lowest below highest;
//   - the CSV is printable text, one row per length and band, each length
//     written so that it reads back to within half its last decimal (three
//     significant digits from 1e9 on);
//   - PlanStepFeet is a finite step, not below 0.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "lengthplan/lengthplan.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

using fuzz::Check;
using varnok::Complex;

// As fuzz_tuner: mostly a figure between lo and hi, sometimes an awkward one
// or any bits.
double Figure(FuzzedDataProvider &in, double lo, double hi) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return fuzz::FromBits(in.ConsumeIntegral<std::uint64_t>());
    case 1: {
        constexpr double kAwkward[] = {0, -0.0, -1, 1e-300, 1e300, 5e-324, 1e64, INFINITY, NAN};
        return kAwkward[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kAwkward) - 1)];
    }
    case 2:
        return in.ConsumeBool() ? lo : hi;
    default: {
        const double t = in.ConsumeIntegral<std::uint32_t>() / 4294967295.0;
        return lo * std::pow(hi / lo, t);
    }
    }
}

std::string Show(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

bool Finite(double v) {
    return std::isfinite(v);
}

double UnitsPerFoot(varnok::LengthUnit unit) {
    return unit == varnok::LengthUnit::Metres ? varnok::kMetresPerFoot : 1;
}

// A scan of at most this many lengths runs as given; a longer one that the
// planner would run takes a coarser step.
constexpr double kMostLengths = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    varnok::PlanInputs p;
    const int bands = in.ConsumeIntegralInRange(0, 3);
    std::vector<std::string> names;
    for (int b = 0; b < bands; ++b) {
        varnok::PlanBand band;
        band.name = in.ConsumeBool() ? "Band " + std::to_string(b + 1) : "a, \"b\" " + std::to_string(b);
        band.lineStartMhz = Figure(in, 1, 30);
        const int points = in.ConsumeIntegralInRange(0, 4);
        double mhz = Figure(in, 1, 30);
        for (int k = 0; k < points; ++k) {
            band.mhz.push_back(mhz);
            band.load.push_back({Figure(in, 1, 5000), Figure(in, 1, 5000) * (in.ConsumeBool() ? -1 : 1)});
            mhz += Figure(in, 0.01, 1);
        }
        names.push_back(band.name);
        p.bands.push_back(std::move(band));
    }
    p.line.r0 = Figure(in, 50, 600);
    p.line.vf = Figure(in, 0.5, 1);
    p.line.lossDb100 = Figure(in, 0.01, 10);
    p.line.lossMhz = Figure(in, 1, 30);
    p.tuner.network = static_cast<varnok::TunerNetwork>(in.ConsumeIntegralInRange(0, 6));
    if (in.ConsumeBool()) {
        p.tuner.cap1 = {Figure(in, 1, 100), Figure(in, 100, 2000), Figure(in, 10, 5000), 0};
        p.tuner.coil = {Figure(in, 0.01, 1), Figure(in, 1, 100), Figure(in, 10, 500), 0};
        p.tuner.balun = Figure(in, 1, 16);
    }
    p.sourceOhms = in.ConsumeBool() ? 50 : Figure(in, 1, 1000);
    p.watts = in.ConsumeBool() ? 100 : Figure(in, 0.001, 1e5);
    p.fromFeet = Figure(in, 1, 300);
    p.toFeet = in.ConsumeBool() ? p.fromFeet + Figure(in, 0.01, 30) : Figure(in, 1, 300);
    p.stepFeet = Figure(in, 0.01, 10);

    const bool usable = p.stepFeet > 0 && std::isfinite(p.stepFeet) && std::isfinite(p.fromFeet) &&
                        std::isfinite(p.toFeet) && p.fromFeet >= 0 && p.toFeet >= p.fromFeet;
    const double span = usable ? (p.toFeet - p.fromFeet) / p.stepFeet : 0;
    if (usable && span < varnok::kPlanMaxLengths - 1 && span > kMostLengths) {
        p.stepFeet = (p.toFeet - p.fromFeet) / kMostLengths;
        if (!(p.stepFeet > 0) || !std::isfinite(p.stepFeet)) return 0;
    }
    const bool empty = !usable || !(span < varnok::kPlanMaxLengths - 1);

    const auto where = [&] {
        return std::to_string(bands) + " bands, " + Show(p.fromFeet) + " to " + Show(p.toFeet) +
               " ft by " + Show(p.stepFeet) + ": ";
    };
    const varnok::LengthPlan plan = varnok::PlanLengths(p);
    Check(!plan.cancelled, "cancelled without being asked");
    if (empty) {
        Check(plan.lengths.empty() && plan.cells.empty() && plan.ranges.empty(),
              [&] { return where() + "a plan where none can be made"; });
        return 0;
    }
    Check(!plan.lengths.empty() && plan.lengths.front() == p.fromFeet,
          [&] { return where() + "the scan does not start at From"; });
    Check(plan.lengths.back() <= p.toFeet + p.stepFeet * 1e-6,
          [&] { return where() + "a length beyond To: " + Show(plan.lengths.back()); });
    Check(plan.cells.size() == plan.lengths.size() * static_cast<std::size_t>(bands),
          [&] { return where() + "cells and lengths disagree"; });

    for (std::size_t k = 0; k < plan.lengths.size(); ++k)
        for (int b = 0; b < bands; ++b) {
            const varnok::PlanCell &c = plan.At(k, b);
            const int points = static_cast<int>(p.bands[b].mhz.size());
            const auto cell = [&] {
                return where() + "at " + Show(plan.lengths[k]) + " ft, band " + std::to_string(b) + ": ";
            };
            Check(Finite(c.tunerLossDb) && Finite(c.totalLossDb) && Finite(c.swrAtTuner) &&
                      c.tunerLossDb >= 0 && c.swrAtTuner >= 0,
                  [&] {
                      return cell() + "figures tuner " + Show(c.tunerLossDb) + " total " +
                             Show(c.totalLossDb) + " SWR " + Show(c.swrAtTuner);
                  });
            Check(c.matchedPoints >= 0 && c.matchedPoints <= points &&
                      c.matched == (points > 0 && c.matchedPoints == points),
                  [&] { return cell() + std::to_string(c.matchedPoints) + " points matched"; });
            if (c.matchedPoints > 0)
                Check(c.totalLossDb >= c.tunerLossDb - 1e-9 * (1 + c.tunerLossDb), [&] {
                    return cell() + "total loss " + Show(c.totalLossDb) + " below the tuner's " +
                           Show(c.tunerLossDb);
                });
            const double feet = varnok::FeetToUnmatched(plan, k, b);
            Check(c.matched ? feet >= 0 : std::isnan(feet),
                  [&] { return cell() + "feet to unmatched " + Show(feet); });
        }

    for (const varnok::PlanRange &r : plan.ranges) {
        Check(r.fromFeet >= plan.lengths.front() && r.toFeet <= plan.lengths.back() &&
                  r.fromFeet <= r.bestFeet && r.bestFeet <= r.toFeet && Finite(r.worstLossDb) &&
                  Finite(r.leastLossDb) && Finite(r.roomFeet) && r.worstBand >= 0 &&
                  r.worstBand < bands,
              [&] {
                  return where() + "stretch " + Show(r.fromFeet) + " to " + Show(r.toFeet) +
                         " best " + Show(r.bestFeet) + " loss " + Show(r.worstLossDb);
              });
        const int k = plan.NearestLength(r.bestFeet);
        for (int b = 0; b < bands; ++b)
            Check(plan.At(k, b).matched, [&] { return where() + "an offered length not matched"; });
    }

    if (!plan.ranges.empty() && in.ConsumeBool()) {
        for (const varnok::PlanPartSpan &s : varnok::PlanPartsAt(p, plan.ranges.front().bestFeet))
            Check(s.lowest <= s.highest && s.lowest >= s.min * (1 - 1e-9) &&
                      s.highest <= s.max * (1 + 1e-9),
                  [&] {
                      return where() + s.role + " from " + Show(s.lowest) + " to " +
                             Show(s.highest) + " outside " + Show(s.min) + " to " + Show(s.max);
                  });
    }

    for (varnok::LengthUnit unit : {varnok::LengthUnit::Feet, varnok::LengthUnit::Metres}) {
        const std::string csv = varnok::PlanCsv(plan, names, unit);
        std::size_t rows = 0, start = 0;
        for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string row = csv.substr(start, end - start);
            Check(fuzz::PrintableText(row), [&] { return where() + "CSV row " + fuzz::Quote(row); });
            if (rows > 0) {
                const std::size_t k = (rows - 1) / static_cast<std::size_t>(bands);
                const double feet = unit == varnok::LengthUnit::Metres
                                        ? std::strtod(row.c_str(), nullptr) / varnok::kMetresPerFoot
                                        : std::strtod(row.c_str(), nullptr);
                const double half = unit == varnok::LengthUnit::Metres ? 0.0005 / varnok::kMetresPerFoot : 0.005;
                // From 1e9 on, three significant digits (the engineering form).
                const double allowed = plan.lengths[k] * UnitsPerFoot(unit) >= 1e9
                                           ? plan.lengths[k] * 5e-3
                                           : half * 1.0001 + plan.lengths[k] * 1e-15;
                Check(std::fabs(feet - plan.lengths[k]) <= allowed,
                      [&] { return where() + "CSV length " + fuzz::Quote(row) + " is not " + Show(plan.lengths[k]); });
            }
            ++rows;
        }
        Check(start == csv.size() && rows == 1 + plan.cells.size(),
              [&] { return where() + "CSV of " + std::to_string(rows) + " rows"; });
    }

    const double step = varnok::PlanStepFeet(p);
    // (0 where no step keeps the turn small: a line or frequency far beyond
    // any station's, which the planner's window refuses.)
    Check(Finite(step) && step >= 0, [&] { return where() + "PlanStepFeet " + Show(step); });
    return 0;
}
