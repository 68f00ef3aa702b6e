// The feedline length planner's scan. Expected verdicts and losses come from a
// direct calculation in this test at sampled lengths: the input impedance of
// the line from the textbook hyperbolic formula with std::complex (Zc and γ in
// the closed form of the exact model), the tuner solved for that one point,
// and the line's loss from the line model's single point. Invariants: a
// lossless half-wave of line repeats the load; a tuner with less capacitor
// range matches no more and loses no less; halving the step finds nothing
// new between two lengths on the sample doublet.
#include <QTest>

#include <atomic>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>

#include "core/datafile.h"
#include "chain/chainstation.h"
#include "lengthplan/lengthplan.h"

using namespace varnok;

Q_DECLARE_METATYPE(varnok::TunerNetwork)

namespace {

using Cx = std::complex<double>;
constexpr double kMetresPerFoot = 0.3048;

// A band of one frequency with a fixed load.
PlanBand Spot(double mhz, Cx load) {
    PlanBand b;
    b.name = "spot";
    b.lineStartMhz = mhz;
    b.mhz = {mhz};
    b.load = {{load.real(), load.imag()}};
    return b;
}

// The input impedance of `line` (already guarded) `feet` long at `mhz` into
// `load`, from the closed forms of the exact model written out here:
// ML = loss·√(f/f_loss)·L/100 dB, α = ML·ln10/20 / l, β0 = ω/v,
// β = √(β0² + α²), Zc = R0·(β − jα)/β0, Zin = Zc·(ZL cosh γl + Zc sinh γl) /
// (ZL sinh γl + Zc cosh γl).
Cx InputImpedance(const ExactFeedline &line, double mhz, Cx load, double feet) {
    if (feet == 0) return load;
    const double l = feet * kMetresPerFoot;
    const double omega = 2 * std::numbers::pi * mhz * 1e6;
    const double beta0 = omega / (line.vf * 299792458.0);
    const double lossDb = line.lossDb100 > 0 ? line.lossDb100 * std::sqrt(mhz / line.lossMhz) * feet / 100 : 0;
    const double alpha = lossDb * std::log(10.0) / 20 / l;
    const double beta = std::sqrt(beta0 * beta0 + alpha * alpha);
    const Cx zc = line.r0 * Cx(beta, -alpha) / beta0;
    const Cx gl = Cx(alpha, beta) * l;
    return zc * (load * std::cosh(gl) + zc * std::sinh(gl)) /
           (load * std::sinh(gl) + zc * std::cosh(gl));
}

struct Direct {
    bool matched = false;
    double tunerDb = 0, totalDb = 0, swr = 0;
    double room = 1; // the least room of a part the load dictates, written out below
};

// How far `v` lies inside [min, max] on a log scale: 0 at either end, 1 at √(min·max).
double LogRoom(double v, double min, double max) {
    const double half = std::log(max / min) / 2;
    return std::min(std::log(v / min), std::log(max / v)) / half;
}

// The least room of a solution's parts in the tuner's ranges (an L network's
// capacitor has the range of C1, the T's output capacitor that of C2).
double SolutionRoom(const Tuner &tuner, const TunerSolution &s) {
    double room = 1;
    for (int k = 0; k < s.partCount; ++k) {
        const PartRange &r = s.parts[k].kind == PartKind::Coil ? tuner.coil
                             : k == 2                          ? tuner.cap2
                                                               : tuner.cap1;
        room = std::min(room, LogRoom(s.parts[k].value, r.min, r.max));
    }
    return room;
}

// The tuner's room at one load: an L network's solution's; for the T the
// most over 401 output capacitors spread evenly in ln C2 over its range, each
// solved as a T whose output capacitor can take that value only.
double DirectRoom(const PlanInputs &in, Cx zin, double mhz) {
    const TunerSolution s = SolveTuner(in.tuner, {zin.real(), zin.imag()}, in.sourceOhms, mhz, in.watts);
    if (!s.matched) return 1;
    if (in.tuner.network == TunerNetwork::Automatic) return 1;
    if (in.tuner.network != TunerNetwork::HighPassT) return SolutionRoom(in.tuner, s);
    double room = SolutionRoom(in.tuner, s);
    const double lo = std::log(in.tuner.cap2.min), hi = std::log(in.tuner.cap2.max);
    for (int i = 0; i <= 400; ++i) {
        Tuner fixed = in.tuner;
        const double c2 = std::exp(lo + (hi - lo) * i / 400);
        fixed.cap2.min = c2;
        fixed.cap2.max = c2 * (1 + 1e-12);
        const TunerSolution at = SolveTuner(fixed, {zin.real(), zin.imag()}, in.sourceOhms, mhz, in.watts);
        if (at.matched) room = std::max(room, SolutionRoom(in.tuner, at));
    }
    return room;
}

// The station at one length and one point, computed directly; the tuner's
// room too when asked.
Direct DirectPoint(const PlanInputs &in, const PlanBand &band, std::size_t i, double feet,
                   bool withRoom = false) {
    const ExactFeedline guarded = GuardedFeedline(in.line, band.lineStartMhz);
    const Cx zl(band.load[i].Re, band.load[i].Im);
    const Cx zin = InputImpedance(guarded, band.mhz[i], zl, feet);
    Direct d;
    const double rho = std::abs((zin - in.sourceOhms) / (zin + in.sourceOhms));
    d.swr = (1 + rho) / (1 - rho);
    const TunerSolution s = SolveTuner(in.tuner, {zin.real(), zin.imag()}, in.sourceOhms,
                                       band.mhz[i], in.watts);
    ExactFeedline atLength = guarded;
    atLength.lengthFeet = feet;
    const ExactPoint line = ExactLinePoint(atLength, band.mhz[i], band.load[i], in.sourceOhms,
                                           s.wattsOut > 0 ? s.wattsOut : 1);
    d.matched = s.matched && line.Ok() && line.totalLossDb.has_value();
    if (d.matched) {
        d.tunerDb = s.hasLossFigure ? s.lossDb : 0;
        d.totalDb = d.tunerDb + *line.totalLossDb;
        if (withRoom) d.room = DirectRoom(in, zin, band.mhz[i]);
    }
    return d;
}

// The bands and the line of data/Doublet.dat, through the default tuner.
PlanInputs Doublet() {
    std::ifstream file(VARNOK_SOURCE_DIR "/data/Doublet.dat", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    Global g;
    ParseDataFile(bytes.str(), g);
    PlanInputs in;
    in.line = {g.FeedZ0.ToNumber(), 0, g.FeedVF.ToNumber(), g.FeedLoss.ToNumber(),
               g.FeedLossFrq.ToNumber()};
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        if (g.BandFrq[b].ToNumber() == 0) continue;
        const ExactBand band{g.BandFrq[b].ToNumber(),
                             g.BandFrqEnd[b].ToNumber(),
                             {g.BandLdR[b].ToNumber(), g.BandLdX[b].ToNumber()},
                             {g.BandLdREnd[b].ToNumber(), g.BandLdXEnd[b].ToNumber()}};
        in.bands.push_back(PlanBandFromTable("Band " + std::to_string(b), band));
    }
    return in;
}

bool AllMatched(const LengthPlan &plan, std::size_t k) {
    for (int b = 0; b < plan.bandCount; ++b)
        if (!plan.At(k, b).matched) return false;
    return true;
}

} // namespace

class LengthPlanTest : public QObject {
    Q_OBJECT

  private slots:
    // A band of one known impedance through lines of several kinds and each
    // network: the verdict, the worst losses and the SWR at every seventh
    // length agree with the direct calculation.
    void singleBandAgreesWithDirectCalculation_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("zr");
        QTest::addColumn<double>("vf");
        QTest::addColumn<double>("loss");
        QTest::addColumn<TunerNetwork>("network");
        QTest::addColumn<double>("capMax");
        QTest::newRow("high dipole on 40 m, ladder line, T")
            << 7.1 << 3000.0 << 1500.0 << 450.0 << 0.91 << 0.25 << TunerNetwork::HighPassT << 250.0;
        QTest::newRow("short doublet on 80 m, ladder line, small T")
            << 3.6 << 12.0 << -800.0 << 450.0 << 0.91 << 0.25 << TunerNetwork::HighPassT << 100.0;
        QTest::newRow("half-wave on 20 m, coax, low-pass L switched")
            << 14.2 << 70.0 << 30.0 << 50.0 << 0.66 << 1.1 << TunerNetwork::LSeriesLShuntCAuto << 250.0;
        QTest::newRow("random wire on 10 m, 300-ohm twin lead, high-pass L at the line")
            << 28.5 << 900.0 << -2000.0 << 300.0 << 0.8 << 0.9 << TunerNetwork::LSeriesCShuntLLine << 250.0;
        QTest::newRow("loop on 15 m, lossless line, automatic tuner")
            << 21.2 << 120.0 << 60.0 << 450.0 << 1.0 << 0.0 << TunerNetwork::Automatic << 250.0;
    }
    void singleBandAgreesWithDirectCalculation() {
        QFETCH(double, mhz);
        QFETCH(double, r);
        QFETCH(double, x);
        QFETCH(double, zr);
        QFETCH(double, vf);
        QFETCH(double, loss);
        QFETCH(TunerNetwork, network);
        QFETCH(double, capMax);
        PlanInputs in;
        in.bands = {Spot(mhz, {r, x})};
        in.line = {zr, 0, vf, loss, 10};
        in.tuner.network = network;
        in.tuner.cap1.max = in.tuner.cap2.max = capMax;
        const LengthPlan plan = PlanLengths(in);
        QCOMPARE(plan.lengths.size(), std::size_t(581));
        QCOMPARE(plan.lengths.front(), 10.0);
        QCOMPARE(plan.lengths.back(), 300.0);
        int matched = 0, unmatched = 0;
        for (std::size_t k = 0; k < plan.lengths.size(); k += 7) {
            const double feet = plan.lengths[k];
            // The room's direct search is slow: every seventh of these lengths.
            const bool withRoom = k % 49 == 0;
            const Direct d = DirectPoint(in, in.bands[0], 0, feet, withRoom);
            const PlanCell &c = plan.At(k, 0);
            const QByteArray where = QByteArray::number(feet) + " ft";
            QVERIFY2(c.matched == d.matched, where);
            QVERIFY2(std::fabs(c.swrAtTuner - d.swr) <= 1e-6 * d.swr, where);
            if (!d.matched) {
                ++unmatched;
                continue;
            }
            ++matched;
            QVERIFY2(std::fabs(c.tunerLossDb - d.tunerDb) <= 1e-6, where);
            QVERIFY2(std::fabs(c.totalLossDb - d.totalDb) <= 1e-6, where);
            // The direct search's grid is 0.008 of ln C2 wide; the peak is a corner.
            if (withRoom)
                QVERIFY2(std::fabs(c.tight.room - d.room) <= 5e-3,
                         where + ": room " + QByteArray::number(c.tight.room) + ", directly " +
                             QByteArray::number(d.room));
            QCOMPARE(c.tight.role != nullptr, network != TunerNetwork::Automatic);
        }
        // Each case has lengths of both kinds, or it would show nothing.
        QVERIFY(matched > 0);
        if (network != TunerNetwork::HighPassT || capMax < 250) QVERIFY(unmatched > 0);
    }

    // On a lossless line a half wavelength repeats the load: the plan repeats
    // every half wave, and at whole half waves the tuner sees the load itself.
    void losslessHalfWaveRepeatsTheLoad_data() {
        QTest::addColumn<TunerNetwork>("network");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::newRow("T, reactive load") << TunerNetwork::HighPassT << 25.0 << -300.0;
        QTest::newRow("L at the line, high load") << TunerNetwork::LSeriesCShuntLLine << 2500.0 << 900.0;
        QTest::newRow("L at the transmitter, low load") << TunerNetwork::LSeriesLShuntCTx << 8.0 << 40.0;
    }
    void losslessHalfWaveRepeatsTheLoad() {
        QFETCH(TunerNetwork, network);
        QFETCH(double, r);
        QFETCH(double, x);
        // λ = VF·c/f = 100 ft at VF 1: f = 299.792458 / 30.48 MHz; a half wave is 50 ft,
        // 100 steps of 0.5 ft.
        const double mhz = 299.792458 / 30.48;
        PlanInputs in;
        in.bands = {Spot(mhz, {r, x})};
        in.line = {450, 0, 1, 0, 0};
        in.tuner.network = network;
        const LengthPlan plan = PlanLengths(in);
        QCOMPARE(plan.lengths.size(), std::size_t(581));
        int matched = 0;
        for (std::size_t k = 0; k + 100 < plan.lengths.size(); ++k) {
            const PlanCell &a = plan.At(k, 0), &b = plan.At(k + 100, 0);
            QCOMPARE(a.matched, b.matched);
            QVERIFY(std::fabs(a.swrAtTuner - b.swrAtTuner) <= 1e-7 * a.swrAtTuner);
            if (a.matched) {
                ++matched;
                QVERIFY(std::fabs(a.tunerLossDb - b.tunerLossDb) <= 1e-6);
                QCOMPARE(a.totalLossDb, a.tunerLossDb); // no loss in the line
            }
        }
        QVERIFY(matched > 0);
        const TunerSolution atLoad = SolveTuner(in.tuner, {r, x}, in.sourceOhms, mhz, in.watts);
        for (double feet : {50.0, 100.0, 150.0, 200.0, 250.0, 300.0}) {
            const PlanCell &c = plan.At(static_cast<std::size_t>(plan.NearestLength(feet)), 0);
            QCOMPARE(c.matched, atLoad.matched);
            if (c.matched) QVERIFY(std::fabs(c.tunerLossDb - atLoad.lossDb) <= 1e-6);
        }
    }

    // The step: 0.5 ft, or the first of 0.25, 0.2, 0.1, 0.05, 0.02, 0.01 ft
    // (then finer) that keeps the turn 2βΔL = 720°·ΔL/λ within 15° at the
    // highest frequency, λ = VF·299.792458/f m. Worked by hand: 15° is
    // λ/48, so the step is the first not above λ/48.
    void stepKeepsTheTurnSmall_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("vf");
        QTest::addColumn<double>("step");
        // λ = 29.87 ft, λ/48 = 0.622 ft.
        QTest::newRow("window line to 29.7 MHz") << 29.7 << 0.902 << 0.5;
        // λ = 21.86 ft, λ/48 = 0.455 ft: 0.5 ft would turn 16.5°.
        QTest::newRow("coax to 29.7 MHz") << 29.7 << 0.66 << 0.25;
        // λ = 4.507 ft, λ/48 = 0.0939 ft.
        QTest::newRow("coax at 144 MHz") << 144.0 << 0.66 << 0.05;
        // λ = 0.9836 ft, λ/48 = 0.02049 ft.
        QTest::newRow("air line at 1000 MHz") << 1000.0 << 1.0 << 0.02;
        // λ = 0.09836 ft, λ/48 = 0.002049 ft: finer than the list.
        QTest::newRow("air line at 10 GHz") << 10000.0 << 1.0 << 0.0020491;
    }
    void stepKeepsTheTurnSmall() {
        QFETCH(double, mhz);
        QFETCH(double, vf);
        QFETCH(double, step);
        PlanInputs in;
        in.bands = {Spot(3.6, {50, 0}), Spot(mhz, {50, 0})};
        in.line = {450, 0, vf, 0.1, 10};
        QVERIFY2(std::fabs(PlanStepFeet(in) - step) <= 1e-6, QByteArray::number(PlanStepFeet(in)));
    }

    // The sample doublet: the stated step for its bands and line is 0.5 ft,
    // and halving it finds no matched or unmatched stretch between two
    // lengths: every new length agrees with a neighbour, the lengths both
    // scans share agree, and the stretches where every band matches are the
    // same in number, with ends no more than a step apart.
    void halvingTheStepChangesNoVerdict() {
        PlanInputs in = Doublet();
        QCOMPARE(in.bands.size(), std::size_t(10));
        QCOMPARE(PlanStepFeet(in), 0.5);
        in.stepFeet = 0.5;
        const LengthPlan coarse = PlanLengths(in);
        in.stepFeet = 0.25;
        const LengthPlan fine = PlanLengths(in);
        QCOMPARE(fine.lengths.size(), 2 * coarse.lengths.size() - 1);
        for (std::size_t k = 0; k < coarse.lengths.size(); ++k)
            for (int b = 0; b < coarse.bandCount; ++b) {
                QCOMPARE(fine.At(2 * k, b).matched, coarse.At(k, b).matched);
                if (k + 1 < coarse.lengths.size()) {
                    const bool mid = fine.At(2 * k + 1, b).matched;
                    QVERIFY2(mid == coarse.At(k, b).matched || mid == coarse.At(k + 1, b).matched,
                             QByteArray::number(fine.lengths[2 * k + 1]) + " ft, band " +
                                 QByteArray::number(b + 1));
                }
            }
        QCOMPARE(fine.ranges.size(), coarse.ranges.size());
        // Ranges sorted by position for pairing.
        auto byPlace = [](std::vector<PlanRange> r) {
            std::sort(r.begin(), r.end(),
                      [](const PlanRange &a, const PlanRange &b) { return a.fromFeet < b.fromFeet; });
            return r;
        };
        const auto c = byPlace(coarse.ranges), f = byPlace(fine.ranges);
        for (std::size_t i = 0; i < c.size(); ++i) {
            QVERIFY(std::fabs(c[i].fromFeet - f[i].fromFeet) <= 0.5);
            QVERIFY(std::fabs(c[i].toFeet - f[i].toFeet) <= 0.5);
        }
    }

    // The sample doublet through its line and the default T gives a map with
    // both kinds of length: stretches where every band matches, and lengths
    // where some band does not (its high-impedance bands take the T to the
    // ends of its capacitors' range).
    void doubletMapIsPlausible() {
        const LengthPlan plan = PlanLengths(Doublet());
        QVERIFY(!plan.ranges.empty());
        int unmatchedCells = 0;
        for (const PlanCell &c : plan.cells) {
            if (!c.matched) ++unmatchedCells;
            QVERIFY(std::isfinite(c.totalLossDb) && c.totalLossDb >= 0);
            QVERIFY(c.totalLossDb >= c.tunerLossDb);
        }
        QVERIFY(unmatchedCells > 0);
        // Best first, and each range's figure is its worst band at its best length.
        for (std::size_t i = 1; i < plan.ranges.size(); ++i)
            QVERIFY(plan.ranges[i - 1].worstLossDb <= plan.ranges[i].worstLossDb);
        for (const PlanRange &r : plan.ranges) {
            const auto k = static_cast<std::size_t>(plan.NearestLength(r.bestFeet));
            QVERIFY(AllMatched(plan, k));
            double worst = 0;
            for (int b = 0; b < plan.bandCount; ++b) worst = std::max(worst, plan.At(k, b).totalLossDb);
            QCOMPARE(r.worstLossDb, worst);
            QCOMPARE(plan.At(k, r.worstBand).totalLossDb, worst);
            QVERIFY(r.fromFeet <= r.bestFeet && r.bestFeet <= r.toFeet);
        }
    }

    // On the sample doublet every stretch of more than two lengths offers a
    // length inside it, not at its ends, within 1 dB of its least loss; its
    // room to the limits is no less than the least-loss settings' there
    // (solved afresh), which are among the settings the room is taken over.
    void doubletOffersRoom() {
        const PlanInputs in = Doublet();
        const LengthPlan plan = PlanLengths(in);
        QVERIFY(!plan.ranges.empty());
        for (const PlanRange &r : plan.ranges) {
            const QByteArray where = QByteArray::number(r.fromFeet) + "-" + QByteArray::number(r.toFeet) + " ft";
            QVERIFY2(r.worstLossDb <= r.leastLossDb + kPlanLossSlackDb, where);
            // Inside the scan the room is to the nearest unmatched length; at
            // an end of the scan the step beyond counts as unmatched.
            const double toUnmatched =
                FeetToUnmatched(plan, static_cast<std::size_t>(plan.NearestLength(r.bestFeet)), -1);
            if (r.fromFeet > plan.lengths.front() && r.toFeet < plan.lengths.back())
                QCOMPARE(toUnmatched, r.roomFeet);
            else
                QVERIFY2(r.roomFeet <= toUnmatched, where);
            if (r.toFeet - r.fromFeet < 2 * in.stepFeet) continue;
            QVERIFY2(r.fromFeet < r.bestFeet && r.bestFeet < r.toFeet, where);
            QVERIFY2(r.tight.role, where);
            double least = 2;
            for (const PlanPartSpan &p : PlanPartsAt(in, r.bestFeet)) {
                least = std::min({least, LogRoom(p.lowest, p.min, p.max), LogRoom(p.highest, p.min, p.max)});
            }
            QVERIFY2(r.tight.room >= least - 1e-3, where);
        }
    }

    // The scan of many bands, shared among the cores, against the direct
    // calculation of every point at every length: each band's cell holds
    // its own points (how many matched, the worst of their losses and SWR),
    // whichever worker carried them. The sample doublet (the T along its
    // bands, matched and not) and the same through a low-pass L.
    void everyBandAgreesWithDirectCalculation_data() {
        QTest::addColumn<TunerNetwork>("network");
        QTest::newRow("doublet, T") << TunerNetwork::HighPassT;
        QTest::newRow("doublet, L switched") << TunerNetwork::LSeriesLShuntCAuto;
    }
    void everyBandAgreesWithDirectCalculation() {
        QFETCH(TunerNetwork, network);
        PlanInputs in = Doublet();
        in.tuner.network = network;
        QVERIFY(in.bands.size() >= 3);
        const LengthPlan plan = PlanLengths(in);
        QCOMPARE(plan.lengths.size(), std::size_t(581));
        int matchedCells = 0, unmatchedCells = 0;
        for (std::size_t k = 0; k < plan.lengths.size(); ++k) {
            for (int b = 0; b < plan.bandCount; ++b) {
                const PlanBand &band = in.bands[b];
                int matched = 0;
                double tunerDb = 0, totalDb = 0, swr = 0;
                for (std::size_t i = 0; i < band.mhz.size(); ++i) {
                    const Direct d = DirectPoint(in, band, i, plan.lengths[k]);
                    swr = std::max(swr, d.swr);
                    if (!d.matched) continue;
                    ++matched;
                    tunerDb = std::max(tunerDb, d.tunerDb);
                    totalDb = std::max(totalDb, d.totalDb);
                }
                const PlanCell &c = plan.At(k, b);
                const QByteArray where =
                    QByteArray::number(plan.lengths[k]) + " ft, band " + QByteArray::number(b);
                QVERIFY2(c.matchedPoints == matched, where);
                QVERIFY2(c.matched == (matched == static_cast<int>(band.mhz.size())), where);
                QVERIFY2(std::fabs(c.tunerLossDb - tunerDb) <= 1e-6, where);
                QVERIFY2(std::fabs(c.totalLossDb - totalDb) <= 1e-6,
                         where + ": " + QByteArray::number(c.totalLossDb, 'f', 6) + " dB, directly " +
                             QByteArray::number(totalDb, 'f', 6) + " dB");
                QVERIFY2(std::fabs(c.swrAtTuner - swr) <= 1e-6 * swr, where);
                ++(c.matched ? matchedCells : unmatchedCells);
            }
        }
        QVERIFY(matchedCells > 0);
        QVERIFY(unmatchedCells > 0);
    }

    // Less capacitor range matches no more: every (length, band) the narrow
    // tuner matches the wide one matches too, at no more loss, some it no
    // longer matches, and its all-band stretches lie inside the wide one's.
    void narrowerCapacitorsShrinkTheRanges_data() {
        QTest::addColumn<double>("capMin");
        QTest::addColumn<double>("capMax");
        QTest::newRow("top of the range cut to 60 pF") << 10.0 << 60.0;
        QTest::newRow("bottom of the range raised to 40 pF") << 40.0 << 250.0;
    }
    void narrowerCapacitorsShrinkTheRanges() {
        QFETCH(double, capMin);
        QFETCH(double, capMax);
        PlanInputs in = Doublet();
        const LengthPlan wide = PlanLengths(in);
        in.tuner.cap1.min = in.tuner.cap2.min = capMin;
        in.tuner.cap1.max = in.tuner.cap2.max = capMax;
        const LengthPlan narrow = PlanLengths(in);
        int lost = 0;
        for (std::size_t i = 0; i < wide.cells.size(); ++i) {
            const PlanCell &w = wide.cells[i], &n = narrow.cells[i];
            if (n.matched) {
                QVERIFY(w.matched);
                QVERIFY(w.tunerLossDb <= n.tunerLossDb + 1e-3);
            } else if (w.matched) {
                ++lost;
            }
        }
        QVERIFY(lost > 0);
        double wideLengths = 0, narrowLengths = 0;
        for (const PlanRange &r : narrow.ranges) {
            narrowLengths += r.toFeet - r.fromFeet + 0.5;
            QVERIFY(std::any_of(wide.ranges.begin(), wide.ranges.end(), [&](const PlanRange &w) {
                return w.fromFeet <= r.fromFeet && r.toFeet <= w.toFeet;
            }));
        }
        for (const PlanRange &r : wide.ranges) wideLengths += r.toFeet - r.fromFeet + 0.5;
        QVERIFY(narrowLengths < wideLengths);
    }

    // The stretches of a hand-made plan: found where every band matches,
    // figured at the length they offer, best first. No part limits are
    // given, so the stretch's ends decide, then the loss.
    void rangesOfAHandMadePlan() {
        LengthPlan plan;
        plan.bandCount = 2;
        plan.lengths = {10, 11, 12, 13, 14, 15, 16};
        // {matched, total loss} of band 0 and band 1 at each length.
        const bool m0[] = {true, true, false, true, true, true, true};
        const bool m1[] = {true, true, true, false, true, true, true};
        const double l0[] = {1.0, 0.8, 0, 2.0, 0.4, 0.3, 0.2};
        const double l1[] = {0.5, 0.9, 0, 0, 0.6, 0.7, 0.1};
        for (std::size_t k = 0; k < plan.lengths.size(); ++k) {
            PlanCell a, b;
            a.matched = m0[k];
            a.totalLossDb = l0[k];
            b.matched = m1[k];
            b.totalLossDb = l1[k];
            plan.cells.push_back(a);
            plan.cells.push_back(b);
        }
        const auto r = MatchedRanges(plan);
        QCOMPARE(r.size(), std::size_t(2));
        // 14-16 ft (13 ft unmatched, the scan ends at 16): 2 ft of room at 15 ft,
        // 1 ft at either end; worst bands 0.6, 0.7, 0.2 dB, all within 1 dB of
        // the least -> 15 ft, band 1 at 0.7 dB.
        QCOMPARE(r[0].fromFeet, 14.0);
        QCOMPARE(r[0].toFeet, 16.0);
        QCOMPARE(r[0].bestFeet, 15.0);
        QCOMPARE(r[0].worstLossDb, 0.7);
        QCOMPARE(r[0].worstBand, 1);
        QCOMPARE(r[0].leastLossDb, 0.2);
        QCOMPARE(r[0].roomFeet, 2.0);
        // 10-11 ft: 1 ft of room at either; worst bands 1.0, 0.9 -> the lesser
        // loss, 11 ft, band 1 at 0.9 dB.
        QCOMPARE(r[1].fromFeet, 10.0);
        QCOMPARE(r[1].toFeet, 11.0);
        QCOMPARE(r[1].bestFeet, 11.0);
        QCOMPARE(r[1].worstLossDb, 0.9);
        QCOMPARE(r[1].worstBand, 1);
        QCOMPARE(r[1].roomFeet, 1.0);
        QCOMPARE(plan.NearestLength(12.4), 2);
        QCOMPARE(plan.NearestLength(12.6), 3);
        QCOMPARE(plan.NearestLength(-5), 0);
        QCOMPARE(plan.NearestLength(99), 6);
    }

    // The length a stretch offers, on hand-made plans whose answer follows
    // from the rule by hand: lengths 0, 1, 2, ... ft; per band a pattern
    // ('o' matched, 'x' not), its worst total loss and the room of its
    // tightest part at each length (an empty list: no part counted).
    void offeredLength_data() {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QList<QList<double>>>("losses");
        QTest::addColumn<QList<QList<double>>>("rooms");
        QTest::addColumn<double>("best");
        QTest::addColumn<double>("room");
        QTest::addColumn<int>("tightBand");
        const QList<double> flat(13, 1.0), half(13, 0.5), none;
        // Room rising from 0 at 10 ft (a coil at its limit) to 1 at 20 ft, on
        // the stretch 10-20 ft between unmatched 9 and 21 ft.
        QList<double> rising(22, 0.0), falling(22, 0.0);
        for (int k = 10; k <= 20; ++k) {
            rising[k] = (k - 10) / 10.0;
            falling[k] = (20 - k) / 10.0;
        }
        const QList<double> flat22(22, 1.0);
        QTest::newRow("a symmetric stretch offers its middle")
            << QStringList{"xooooooooooox"} << QList<QList<double>>{flat} << QList<QList<double>>{half}
            << 6.0 << 6.0 << 0;
        QTest::newRow("without parts the ends alone decide")
            << QStringList{"xooooooooooox"} << QList<QList<double>>{flat} << QList<QList<double>>{none}
            << 6.0 << 6.0 << -1;
        // score = min(d/6, (L-10)/10): 15 ft .5, 16 ft .6, 17 ft .667, 18 ft .5.
        QTest::newRow("a coil at its limit at one end: away from that end")
            << QStringList{"xxxxxxxxxxooooooooooox"} << QList<QList<double>>{QList<double>(22, 1.0)}
            << QList<QList<double>>{rising} << 17.0 << 4.0 << 0;
        QTest::newRow("the limit at the other end: the mirror")
            << QStringList{"xxxxxxxxxxooooooooooox"} << QList<QList<double>>{QList<double>(22, 1.0)}
            << QList<QList<double>>{falling} << 13.0 << 4.0 << 0;
        QTest::newRow("the tighter band decides")
            << QStringList{"xxxxxxxxxxooooooooooox", "xxxxxxxxxxooooooooooox"}
            << QList<QList<double>>{QList<double>(22, 1.0), QList<double>(22, 2.0)}
            << QList<QList<double>>{flat22, rising} << 17.0 << 4.0 << 1;
        // Parts 0.2 from a limit all along: the middle.
        QTest::newRow("parts near a limit all along: the middle")
            << QStringList{"xooooooooooox"} << QList<QList<double>>{flat}
            << QList<QList<double>>{QList<double>(13, 0.2)} << 6.0 << 6.0 << 0;
        // 1 dB up to 4 ft, 3 dB from 5 ft: only 1-4 ft are within 1 dB of the least.
        QTest::newRow("a length losing more than 1 dB over the least is not offered")
            << QStringList{"xooooooooooox"}
            << QList<QList<double>>{{1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3}}
            << QList<QList<double>>{half} << 4.0 << 4.0 << 0;
        // 2.0 dB is exactly the least plus 1 dB: still offered.
        QTest::newRow("a length exactly 1 dB over the least is offered")
            << QStringList{"xooooooooooox"}
            << QList<QList<double>>{{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}}
            << QList<QList<double>>{half} << 6.0 << 6.0 << 0;
        // The scan begins matched: -1 ft counts as outside, 7 ft is unmatched.
        QTest::newRow("at the scan's start the step beyond counts as outside")
            << QStringList{"oooooooxxxx"} << QList<QList<double>>{QList<double>(11, 1.0)}
            << QList<QList<double>>{QList<double>(11, 0.5)} << 3.0 << 4.0 << 0;
        // Room 3 ft at both 3 and 4 ft; 4 ft loses less.
        QTest::newRow("of equal room the lesser loss")
            << QStringList{"xoooooox"} << QList<QList<double>>{{1, 1, 1, 1.2, 1.1, 1, 1, 1}}
            << QList<QList<double>>{QList<double>(8, 0.5)} << 4.0 << 3.0 << 0;
        QTest::newRow("of equal room and loss the shorter")
            << QStringList{"xoooooox"} << QList<QList<double>>{QList<double>(8, 1.0)}
            << QList<QList<double>>{QList<double>(8, 0.5)} << 3.0 << 3.0 << 0;
        QTest::newRow("a stretch of one length")
            << QStringList{"xxoxx"} << QList<QList<double>>{QList<double>(5, 1.0)}
            << QList<QList<double>>{QList<double>(5, 0.5)} << 2.0 << 1.0 << 0;
    }
    void offeredLength() {
        QFETCH(QStringList, patterns);
        QFETCH(QList<QList<double>>, losses);
        QFETCH(QList<QList<double>>, rooms);
        QFETCH(double, best);
        QFETCH(double, room);
        QFETCH(int, tightBand);
        LengthPlan plan;
        plan.bandCount = static_cast<int>(patterns.size());
        for (int k = 0; k < patterns[0].size(); ++k) {
            plan.lengths.push_back(k);
            for (int b = 0; b < plan.bandCount; ++b) {
                PlanCell c;
                c.matched = patterns[b][k] == 'o';
                c.totalLossDb = losses[b][k];
                if (!rooms[b].isEmpty()) {
                    c.tight.role = "coil";
                    c.tight.room = rooms[b][k];
                }
                plan.cells.push_back(c);
            }
        }
        const auto r = MatchedRanges(plan);
        QCOMPARE(r.size(), std::size_t(1));
        QCOMPARE(r[0].bestFeet, best);
        QCOMPARE(r[0].roomFeet, room);
        QCOMPARE(r[0].tight.band, tightBand);
        QCOMPARE(r[0].tight.role != nullptr, tightBand >= 0);
        const auto k = static_cast<std::size_t>(best);
        QCOMPARE(FeetToUnmatched(plan, k, -1), room);
        if (tightBand >= 0) QCOMPARE(r[0].tight.room, rooms[tightBand][static_cast<qsizetype>(k)]);
    }

    // The distance to the nearest unmatched length, for one band and for all.
    void feetToUnmatched_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("feet");
        // lengths 10, 10.5, ..., 15; band 0 unmatched at 11 and 14.5 ft, band 1 at 12.5 ft,
        // band 2 everywhere matched.
        QTest::newRow("band 0 between its two") << 4 << 0 << 1.0;
        QTest::newRow("all bands, band 1's nearer") << 4 << -1 << 0.5;
        QTest::newRow("band 0 after its last") << 10 << 0 << 0.5;
        QTest::newRow("band 0 before its first") << 0 << 0 << 1.0;
        QTest::newRow("unmatched there") << 2 << 0 << std::nan("");
        QTest::newRow("a band matched at every length") << 3 << 2 << std::numeric_limits<double>::infinity();
        QTest::newRow("past the last length") << 11 << 0 << std::nan("");
    }
    void feetToUnmatched() {
        QFETCH(int, k);
        QFETCH(int, band);
        QFETCH(double, feet);
        LengthPlan plan;
        plan.bandCount = 3;
        for (int i = 0; i <= 10; ++i) {
            plan.lengths.push_back(10 + 0.5 * i);
            for (int b = 0; b < 3; ++b) {
                PlanCell c;
                c.matched = !((b == 0 && (i == 2 || i == 9)) || (b == 1 && i == 5));
                plan.cells.push_back(c);
            }
        }
        const double got = FeetToUnmatched(plan, static_cast<std::size_t>(k), band);
        if (std::isnan(feet)) QVERIFY(std::isnan(got));
        else QCOMPARE(got, feet);
    }

    // A measured antenna: its points above 0 MHz, all of them up to the most
    // taken, else that many spread evenly with both ends kept.
    // A section scanned inside a feed chain, against a plan whose answer is
    // known without the chain: an ideal 1:1 balun on either side changes
    // nothing; a lossless half-wave section at the antenna repeats the load;
    // a 4:1 balun between the section and the tuner is the same as a line of
    // a quarter of the impedance into a quarter of the load (Zc = R0·(β − jα)/β0
    // scales with R0, so Zin does too).
    void sectionInAChain_data() {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("kind"); // 0: 1:1 balun after, 1: 1:1 balun before, 2: half wave before, 3: 4:1 after
        QTest::newRow("ideal 1:1 balun after the section") << 120.0 << -300.0 << 0;
        QTest::newRow("ideal 1:1 balun before the section") << 30.0 << 80.0 << 1;
        QTest::newRow("lossless half wave at the antenna") << 25.0 << -300.0 << 2;
        QTest::newRow("4:1 balun after the section") << 900.0 << 450.0 << 3;
    }
    void sectionInAChain() {
        QFETCH(double, r);
        QFETCH(double, x);
        QFETCH(int, kind);
        const double mhz = 299.792458 / 30.48; // λ = 100 ft at VF 1
        PlanInputs chained;
        chained.bands = {Spot(mhz, {r, x}), Spot(2 * mhz, {r / 2, x})};
        chained.line = {450, 0, 0.9, 0.3, 30};
        chained.fromFeet = 40;
        chained.toFeet = 140;
        PlanInputs plain = chained;
        if (kind == 0) chained.after = {ChainBalun{1, 0}};
        if (kind == 1) chained.before = {ChainBalun{1, 0}};
        if (kind == 2) chained.before = {ChainLine{{75, 50, 1, 0, 0}, false, {}}};
        if (kind == 3) {
            chained.after = {ChainBalun{4, 0}};
            plain.line.r0 = 450.0 / 4;
            for (PlanBand &b : plain.bands) b.load = {{b.load[0].Re / 4, b.load[0].Im / 4}};
        }
        // The half wave repeats the load at its own frequency only.
        if (kind == 2) chained.bands.pop_back(), plain.bands.pop_back();
        const LengthPlan a = PlanLengths(chained), b = PlanLengths(plain);
        QCOMPARE(a.lengths.size(), b.lengths.size());
        QCOMPARE(a.cells.size(), b.cells.size());
        int matched = 0;
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            QCOMPARE(a.cells[c].matched, b.cells[c].matched);
            QVERIFY(std::fabs(a.cells[c].swrAtTuner - b.cells[c].swrAtTuner) <= 1e-7 * b.cells[c].swrAtTuner);
            if (!a.cells[c].matched) continue;
            ++matched;
            QVERIFY(std::fabs(a.cells[c].totalLossDb - b.cells[c].totalLossDb) <= 1e-6);
            QVERIFY(std::fabs(a.cells[c].tunerLossDb - b.cells[c].tunerLossDb) <= 1e-6);
        }
        QVERIFY(matched > 0);
    }

    // A stated balun loss adds to every matched cell's total loss.
    void balunLossAdds() {
        const double mhz = 7.1;
        PlanInputs in;
        in.bands = {Spot(mhz, {300, 200})};
        in.line = {450, 0, 0.9, 0.3, 30};
        in.fromFeet = 40;
        in.toFeet = 90;
        const LengthPlan plain = PlanLengths(in);
        in.after = {ChainBalun{1, 0.5}};
        const LengthPlan lossy = PlanLengths(in);
        int matched = 0;
        for (std::size_t c = 0; c < plain.cells.size(); ++c)
            if (plain.cells[c].matched) {
                ++matched;
                QVERIFY(std::fabs(lossy.cells[c].totalLossDb - plain.cells[c].totalLossDb - 0.5) < 1e-9);
            }
        QVERIFY(matched > 0);
    }

    // The station through a chain of ladder line, a 4:1 balun and coax, the
    // tuner at either place, the ladder or the coax scanned: at every ninth
    // length the plan's verdict and losses are the chain core's
    // (ChainStationAt with the section at that length, the chain guarded as
    // the sweep guards it), computed here without the scan.
    void tunerPlaceAgreesWithTheChainCore_data() {
        QTest::addColumn<bool>("atAntenna");
        QTest::addColumn<bool>("coaxScanned");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::newRow("at the transmitter, ladder scanned, 40 m doublet")
            << false << false << 7.1 << 3000.0 << 1500.0;
        QTest::newRow("at the antenna, ladder scanned, 40 m doublet")
            << true << false << 7.1 << 3000.0 << 1500.0;
        QTest::newRow("at the transmitter, coax scanned, short 80 m doublet")
            << false << true << 3.6 << 12.0 << -800.0;
        QTest::newRow("at the antenna, coax scanned, 20 m loop")
            << true << true << 14.2 << 120.0 << 60.0;
        QTest::newRow("at the antenna, beyond the T") << true << false << 3.6 << 0.5 << -3000.0;
    }
    void tunerPlaceAgreesWithTheChainCore() {
        QFETCH(bool, atAntenna);
        QFETCH(bool, coaxScanned);
        QFETCH(double, mhz);
        QFETCH(double, r);
        QFETCH(double, x);
        const ExactFeedline ladder{450, 100, 0.91, 0.25, 10};
        const ExactFeedline coax{50, 20, 0.66, 1.1, 30};
        PlanInputs in;
        in.bands = {Spot(mhz, {r, x})};
        in.place = atAntenna ? TunerPlace::Antenna : TunerPlace::Transmitter;
        in.fromFeet = 10;
        in.toFeet = 120;
        if (coaxScanned) {
            in.line = coax;
            in.before = {ChainLine{ladder, false, {}}, ChainBalun{4, 0}};
        } else {
            in.line = ladder;
            in.after = {ChainBalun{4, 0}, ChainLine{coax, false, {}}};
        }
        const LengthPlan plan = PlanLengths(in);
        QVERIFY(!plan.lengths.empty());
        int matched = 0, unmatched = 0;
        for (std::size_t k = 0; k < plan.lengths.size(); k += 9) {
            const double feet = plan.lengths[k];
            ExactFeedline ladderAt = ladder, coaxAt = coax;
            (coaxScanned ? coaxAt : ladderAt).lengthFeet = feet;
            const FeedChain chain = GuardedChain(
                {ChainLine{ladderAt, false, {}}, ChainBalun{4, 0}, ChainLine{coaxAt, false, {}}}, mhz);
            const ChainStationPoint s =
                ChainStationAt(in.tuner, in.place, chain, mhz, {r, x}, in.sourceOhms, in.watts);
            const PlanCell &c = plan.At(k, 0);
            const QByteArray where = QByteArray::number(feet) + " ft";
            QVERIFY2(c.matched == s.station.matched, where);
            if (!s.station.matched) {
                ++unmatched;
                continue;
            }
            ++matched;
            QVERIFY2(std::fabs(c.tunerLossDb - s.station.tunerLossDb) <= 1e-6,
                     where + ": " + QByteArray::number(c.tunerLossDb) + " against " +
                         QByteArray::number(s.station.tunerLossDb));
            QVERIFY2(std::fabs(c.totalLossDb - s.station.totalLossDb) <= 1e-6,
                     where + ": " + QByteArray::number(c.totalLossDb) + " against " +
                         QByteArray::number(s.station.totalLossDb));
            // At the antenna the tuner sees the antenna, whatever the length.
            if (atAntenna) {
                const double rho = std::abs((Cx(r, x) - 50.0) / (Cx(r, x) + 50.0));
                QVERIFY2(std::fabs(c.swrAtTuner - (1 + rho) / (1 - rho)) <= 1e-9 * c.swrAtTuner, where);
            }
        }
        QCOMPARE(matched > 0, r > 1);
        if (r < 1) QVERIFY(unmatched > 0);
    }

    // A remote tuner on a matched antenna: the chain behind it carries SOURCE,
    // so a lossless chain adds nothing to the tuner's own loss (SolveTuner for
    // the antenna) at any length, and a chain of coax alone adds the coax's
    // loss into 50 ohms (the line model's single point), which is its matched
    // loss ML = 1.1 dB/100 ft · √(f/30 MHz) · L/100 ft but for the half per
    // cent that Zc = R0·(β − jα)/β0 differs from 50 ohms by.
    void remoteTunerOnAMatchedAntenna_data() {
        QTest::addColumn<bool>("lossy");
        QTest::newRow("lossless ladder, 4:1 balun, lossless coax") << false;
        QTest::newRow("coax alone") << true;
    }
    void remoteTunerOnAMatchedAntenna() {
        QFETCH(bool, lossy);
        const double mhz = 14.2;
        PlanInputs in;
        in.bands = {Spot(mhz, {50, 0})};
        in.place = TunerPlace::Antenna;
        in.fromFeet = 10;
        in.toFeet = 200;
        if (lossy) {
            in.line = {50, 0, 0.66, 1.1, 30};
        } else {
            in.line = {450, 0, 0.91, 0, 10};
            in.after = {ChainBalun{4, 0}, ChainLine{{50, 30, 0.66, 0, 30}, false, {}}};
        }
        const TunerSolution tuner = SolveTuner(in.tuner, {50, 0}, 50, mhz, 100);
        QVERIFY(tuner.matched);
        const LengthPlan plan = PlanLengths(in);
        QVERIFY(!plan.lengths.empty());
        for (std::size_t k = 0; k < plan.lengths.size(); ++k) {
            const PlanCell &c = plan.At(k, 0);
            const QByteArray where = QByteArray::number(plan.lengths[k]) + " ft";
            QVERIFY2(c.matched, where);
            QVERIFY2(std::fabs(c.tunerLossDb - tuner.lossDb) <= 1e-6, where);
            double coaxDb = 0;
            if (lossy) {
                ExactFeedline coax = in.line;
                coax.lengthFeet = plan.lengths[k];
                const ExactPoint line = ExactLinePoint(coax, mhz, {50, 0}, 50, 1);
                QVERIFY2(line.totalLossDb.has_value(), where);
                coaxDb = *line.totalLossDb;
                const double ml = 1.1 * std::sqrt(mhz / 30) * plan.lengths[k] / 100;
                QVERIFY2(std::fabs(coaxDb - ml) <= 5e-3 * ml, where);
            }
            QVERIFY2(std::fabs(c.totalLossDb - tuner.lossDb - coaxDb) <= 1e-9,
                     where + ": " + QByteArray::number(c.totalLossDb - tuner.lossDb) + " against " +
                         QByteArray::number(coaxDb));
        }
    }

    // A measurement taken at the transmitter end of ladder line, a 4:1 balun
    // and coax (made here by carrying known antennas forward through the
    // chain core) is planned for as the antenna itself: carried back, each
    // point is the antenna to 1e-9; taken at the antenna, as it is.
    void measuredBehindTheChain() {
        const FeedChain chain = {ChainLine{{450, 100, 0.91, 0.25, 10}, false, {}}, ChainBalun{4, 0.2},
                                 ChainLine{{50, 20, 0.66, 1.1, 30}, false, {}}};
        const FeedChain guarded = GuardedChain(chain, 7);
        std::vector<MeasuredPoint> atTransmitter, antenna;
        for (int i = 0; i <= 10; ++i) {
            const double mhz = 7 + 0.03 * i;
            const Complex z{300.0 + 40 * i, 900.0 - 150 * i};
            antenna.push_back({mhz, z.Re, z.Im});
            const ChainPoint c = ChainForward(guarded, mhz, z, 50, 1);
            QVERIFY(c.Ok());
            atTransmitter.push_back({mhz, c.zin.Re, c.zin.Im});
        }
        const PlanBand back = PlanBandFromMeasuredBehind("M1", atTransmitter, chain, chain.size());
        QCOMPARE(back.mhz.size(), antenna.size());
        QCOMPARE(back.lineStartMhz, 7.0);
        for (std::size_t i = 0; i < antenna.size(); ++i) {
            QCOMPARE(back.mhz[i], antenna[i].mhz);
            QVERIFY2(std::abs(Cx(back.load[i].Re, back.load[i].Im) - Cx(antenna[i].r, antenna[i].x)) <=
                         1e-9 * std::abs(Cx(antenna[i].r, antenna[i].x)),
                     QByteArray::number(antenna[i].mhz));
        }
        const PlanBand asIs = PlanBandFromMeasuredBehind("M1", antenna, chain, 0);
        for (std::size_t i = 0; i < antenna.size(); ++i) {
            QCOMPARE(asIs.load[i].Re, antenna[i].r);
            QCOMPARE(asIs.load[i].Im, antenna[i].x);
        }
    }

    void measuredPoints_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("most");
        QTest::addColumn<int>("taken");
        QTest::newRow("few") << 5 << 201 << 4;
        QTest::newRow("exactly the most") << 202 << 201 << 201;
        QTest::newRow("many") << 10001 << 201 << 201;
    }
    void measuredPoints() {
        QFETCH(int, count);
        QFETCH(int, most);
        QFETCH(int, taken);
        std::vector<MeasuredPoint> points;
        for (int i = 0; i < count; ++i) points.push_back({i * 0.01, 50.0 + i, -1.0 * i}); // first at 0 MHz
        const PlanBand b = PlanBandFromMeasured("M1 a.s1p", points, most);
        QCOMPARE(static_cast<int>(b.mhz.size()), taken);
        QCOMPARE(b.load.size(), b.mhz.size());
        QCOMPARE(b.mhz.front(), 0.01);
        QCOMPARE(b.lineStartMhz, 0.01);
        QCOMPARE(b.mhz.back(), (count - 1) * 0.01);
        QCOMPARE(b.load.back().Re, 50.0 + count - 1);
        QVERIFY(std::is_sorted(b.mhz.begin(), b.mhz.end()));
    }

    // Stopping: a flag already set stops before the first length; one set from
    // the progress report stops at the next length. Progress counts up to the
    // total.
    void cancelAndProgress() {
        PlanInputs in = Doublet();
        std::atomic<bool> stop{true};
        QVERIFY(PlanLengths(in, &stop).cancelled);
        stop = false;
        int last = 0, calls = 0, total = 0;
        const LengthPlan whole = PlanLengths(in, &stop, [&](int done, int of) {
            QCOMPARE(done, last + 1);
            last = done;
            total = of;
            ++calls;
        });
        QVERIFY(!whole.cancelled);
        QCOMPARE(total, 581);
        QCOMPARE(calls, 581);
        int seen = 0;
        const LengthPlan stopped = PlanLengths(in, &stop, [&](int done, int) {
            seen = done;
            if (done == 10) stop = true;
        });
        QVERIFY(stopped.cancelled);
        QCOMPARE(seen, 10);
    }

    // Inputs that give no scan or no match, without a NaN anywhere.
    void unusableInputs_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("zr");
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("lengths");
        QTest::addColumn<bool>("band");
        QTest::newRow("step of 0") << 10.0 << 300.0 << 0.0 << 450.0 << 50.0 << 0 << true;
        QTest::newRow("reversed range") << 300.0 << 10.0 << 0.5 << 450.0 << 50.0 << 0 << true;
        QTest::newRow("too many lengths") << 0.0 << 1e9 << 0.001 << 450.0 << 50.0 << 0 << true;
        QTest::newRow("NaN step") << 10.0 << 300.0 << std::nan("") << 450.0 << 50.0 << 0 << true;
        QTest::newRow("ZR of 0: no line figures") << 10.0 << 20.0 << 0.5 << 0.0 << 50.0 << 21 << true;
        QTest::newRow("load without resistance") << 10.0 << 20.0 << 0.5 << 450.0 << 0.0 << 21 << true;
        QTest::newRow("negative load resistance") << 10.0 << 20.0 << 0.5 << 450.0 << -5.0 << 21 << true;
        // No band at all: lengths and no cells (the scan pointed into an
        // empty table of cells).
        QTest::newRow("no band") << 10.0 << 20.0 << 0.5 << 450.0 << 50.0 << 21 << false;
    }
    void unusableInputs() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        QFETCH(double, zr);
        QFETCH(double, r);
        QFETCH(int, lengths);
        QFETCH(bool, band);
        PlanInputs in;
        if (band) in.bands = {Spot(7.1, {r, 100})};
        in.line = {zr, 0, 0.9, 0.2, 10};
        in.fromFeet = from;
        in.toFeet = to;
        in.stepFeet = step;
        const LengthPlan plan = PlanLengths(in);
        QCOMPARE(static_cast<int>(plan.lengths.size()), lengths);
        QVERIFY(plan.ranges.empty());
        for (const PlanCell &c : plan.cells) {
            QVERIFY(!c.matched);
            QVERIFY(std::isfinite(c.totalLossDb) && std::isfinite(c.swrAtTuner));
        }
    }

    // The CSV: its header with units, one row per length and band, the
    // losses only where the band matches; the figures read back as the plan's.
    void csvRows() {
        PlanInputs in = Doublet();
        in.toFeet = 60;
        const LengthPlan plan = PlanLengths(in);
        std::vector<std::string> names;
        for (const PlanBand &b : in.bands) names.push_back(b.name);
        names[2] = "M1 \"odd\", name.s1p";
        const QString text = QString::fromStdString(PlanCsv(plan, names));
        QStringList lines = text.split("\r\n");
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.takeFirst(), QString("Length (ft),Band,Matched across the band,Worst tuner "
                                            "loss (dB),Worst total loss (dB),Worst SWR at the "
                                            "tuner (against SOURCE)"));
        QCOMPARE(lines.size(), static_cast<int>(plan.lengths.size()) * plan.bandCount);
        QCOMPARE(lines[2].section(',', 1, 2), QString("\"M1 \"\"odd\"\", name.s1p\""));
        for (int row = 0; row < lines.size(); ++row) {
            if (row % plan.bandCount == 2) continue; // the quoted name
            const QStringList f = lines[row].split(',');
            QCOMPARE(f.size(), 6);
            const std::size_t k = static_cast<std::size_t>(row / plan.bandCount);
            const PlanCell &c = plan.At(k, row % plan.bandCount);
            QCOMPARE(f[0].toDouble(), plan.lengths[k]);
            QCOMPARE(f[1], QString::fromStdString(names[row % plan.bandCount]));
            QCOMPARE(f[2], QString(c.matched ? "yes" : "no"));
            QCOMPARE(f[3].isEmpty(), !c.matched);
            if (c.matched) QVERIFY(std::fabs(f[4].toDouble() - c.totalLossDb) <= 5e-4);
            QVERIFY(std::fabs(f[5].toDouble() - c.swrAtTuner) <= 5e-3);
        }
    }

    // A length near the largest double, whose three digits would round past
    // it ("180E+306") and read back as infinite, takes the digits it needs.
    void csvLengthsReadBackNearTheLargestDouble_data() {
        QTest::addColumn<double>("feet");
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits do") << 1.7e308 << "170E+306";
        QTest::newRow("four digits") << 1.7957438330103104e308 << "179.6E+306";
        QTest::newRow("the largest double") << std::numeric_limits<double>::max()
                                            << "179.769E+306";
    }
    void csvLengthsReadBackNearTheLargestDouble() {
        QFETCH(double, feet);
        QFETCH(QString, text);
        LengthPlan plan;
        plan.lengths = {feet};
        plan.bandCount = 1;
        plan.cells.resize(1);
        const QStringList lines = QString::fromStdString(PlanCsv(plan, {"Band 1"})).split("\r\n");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[1].section(',', 0, 0), text);
        QVERIFY(std::isfinite(lines[1].section(',', 0, 0).toDouble()));
    }
};

QTEST_APPLESS_MAIN(LengthPlanTest)
#include "tst_lengthplan.moc"
