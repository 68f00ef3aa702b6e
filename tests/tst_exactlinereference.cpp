// The exact line model against a plain calculation of its own formulas, on
// lines and loads drawn at random (a fixed seed): Zc and γ from the line's
// constants, Zin and the powers through std::complex's cosh and sinh, and
// the highest voltage and current by sampling |V| and |I| along the line and
// refining every local top of the samples. None of the model's short cuts
// (its closed-form crest, its bounds, the side on which a crest's top lies,
// its series for sin, cos and exp) is used here.
#include <QTest>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "linemath/exactline.h"
#include "linemath/exactsweep.h"

using namespace varnok;

namespace {

using C = std::complex<double>;

constexpr double kC = 299.792458; // m/µs
constexpr double kFt = 0.3048;    // m per ft
constexpr double kWatts = 100;
constexpr double kSource = 50;
constexpr double kTolerance = 1e-9; // relative

// The line of `line` at `mhz` into `zl`, worked from its formulas: the
// voltage and current at d feet from the load for a load current of 1,
// V(d) = ZL·cosh γd + Zc·sinh γd, I(d) = cosh γd + ZL/Zc·sinh γd, and the
// scale that makes the power into the input `watts`.
struct Reference {
    C zc, gammaPerFoot, zl, zin;
    double feet = 0;
    double powerScale = 1; // |V|² and |I|² times this: the figures at `watts` in
    double loadWatts = 0;

    Reference(const ExactFeedline &line, double mhz, C load) : zl(load), feet(line.lengthFeet) {
        const double db100 = line.lossDb100 * std::sqrt(mhz / line.lossMhz);
        const double alpha = db100 / 100 * std::log(10.0) / 20 / kFt; // nepers per metre
        const double beta0 = 2 * std::numbers::pi * mhz / (line.vf * kC);
        const double beta = std::sqrt(beta0 * beta0 + alpha * alpha);
        zc = line.r0 * C{beta, -alpha} / beta0;
        gammaPerFoot = C{alpha, beta} * kFt;
        const C vin = V(feet), iin = I(feet);
        zin = vin / iin;
        powerScale = kWatts / std::real(vin * std::conj(iin));
        loadWatts = powerScale * load.real();
    }
    C V(double d) const {
        return zl * std::cosh(gammaPerFoot * d) + zc * std::sinh(gammaPerFoot * d);
    }
    C I(double d) const {
        return std::cosh(gammaPerFoot * d) + zl / zc * std::sinh(gammaPerFoot * d);
    }
    double Volts(double d) const { return std::sqrt(powerScale) * std::abs(V(d)); }
    double Amps(double d) const { return std::sqrt(powerScale) * std::abs(I(d)); }

    // The highest of `f` on [0, feet]: every sample at least as high as its
    // neighbours refined by golden-section steps between them.
    template <typename F> double Highest(F f, int samples) const {
        std::vector<double> u(samples + 1);
        for (int i = 0; i <= samples; ++i)
            u[i] = f(feet * i / samples);
        double best = std::max(u.front(), u.back());
        for (int i = 0; i <= samples; ++i) {
            const int before = std::max(i - 1, 0), after = std::min(i + 1, samples);
            if (u[i] < u[before] || u[i] < u[after]) continue;
            double lo = feet * before / samples, hi = feet * after / samples;
            const double g = (std::sqrt(5.0) - 1) / 2;
            double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
            double u1 = f(x1), u2 = f(x2);
            for (int k = 0; k < 200 && hi - lo > 1e-14 * feet; ++k) {
                if (u1 > u2) {
                    hi = x2, x2 = x1, u2 = u1;
                    x1 = hi - g * (hi - lo), u1 = f(x1);
                } else {
                    lo = x1, x1 = x2, u1 = u2;
                    x2 = lo + g * (hi - lo), u2 = f(x2);
                }
            }
            best = std::max({best, u[i], u1, u2});
        }
        return best;
    }
};

double Relative(double a, double b) {
    return std::fabs(a - b) / std::max(std::fabs(b), 1e-300);
}

QByteArray Text(double v) {
    return QByteArray::number(v, 'g', 17);
}

} // namespace

class ExactLineReference : public QObject {
    Q_OBJECT

  private slots:
    // Random lines (coax to open-wire, lossless to very lossy, a foot to
    // 400 ft) and loads (near matched to nearly open or shorted, any phase):
    // every figure within 10⁻⁹ of the plain calculation, and the highest
    // voltage and current neither above nor below the sampled line's.
    void randomLinesAndLoads() {
        std::mt19937_64 random(20261213);
        const auto uniform = [&](double a, double b) {
            return std::uniform_real_distribution<double>(a, b)(random);
        };
        const double impedances[] = {50, 75, 300, 450, 600};
        double worst = 0;
        for (int n = 0; n < 400; ++n) {
            ExactFeedline line;
            line.r0 = impedances[n % 5];
            line.vf = uniform(.6, .99);
            line.lossDb100 = n % 10 == 0 ? 0 : std::exp(uniform(std::log(.05), std::log(12.0)));
            line.lossMhz = uniform(1, 60);
            line.lengthFeet = std::exp(uniform(0, std::log(400.0)));
            const double mhz = uniform(1.8, 54);
            // The load by its reflection against ZR, ρ·e^(jψ): a crest of the
            // voltage lies where 2β0·d = ψ + 2πk.
            const auto loadFor = [&](double rho, double psi) {
                const C g = std::polar(rho, psi);
                return C{line.r0} * (1.0 + g) / (1.0 - g);
            };
            C load;
            switch (n % 4) {
            case 0: // near matched
                load = loadFor(uniform(0, .3), uniform(-std::numbers::pi, std::numbers::pi));
                break;
            case 1: // a crest of the voltage or current within 0.3 rad of the load
                load = loadFor(uniform(.05, .95),
                               uniform(-.3, .3) + (n % 8 == 1 ? 0 : std::numbers::pi));
                break;
            case 2: { // a crest within 0.3 rad of the input
                const double psi = uniform(-std::numbers::pi, std::numbers::pi);
                load = loadFor(uniform(.05, .95), psi);
                const double beta0 = 2 * std::numbers::pi * mhz / (line.vf * kC);
                const double k = std::floor(uniform(0, 12));
                line.lengthFeet = std::max(.1, (2 * std::numbers::pi * k + psi + uniform(-.3, .3)) /
                                                   (2 * beta0) / kFt);
                break;
            }
            default:
                load = {std::exp(uniform(0, std::log(3000.0))), uniform(-3000, 3000)};
            }
            const ExactPoint p =
                ExactLinePoint(line, mhz, {load.real(), load.imag()}, kSource, kWatts);
            const QByteArray what = "case " + QByteArray::number(n) + ": " + Text(line.r0) +
                                    " ohm, vf " + Text(line.vf) + ", " + Text(line.lossDb100) +
                                    " dB @ " + Text(line.lossMhz) + ", " + Text(line.lengthFeet) +
                                    " ft, " + Text(mhz) + " MHz, load " + Text(load.real()) + " " +
                                    Text(load.imag()) + ": ";
            QVERIFY2(p.Ok(), what + p.why);
            const Reference ref(line, mhz, load);
            const auto within = [&](double difference, const QByteArray &text) {
                worst = std::max(worst, difference);
                QVERIFY2(difference <= kTolerance, what + text);
            };
            const auto expect = [&](double got, double want, const char *figure) {
                within(Relative(got, want), figure + (" " + Text(got)) + " against " + Text(want));
            };
            within(std::abs(C{p.zin.Re, p.zin.Im} - ref.zin) / std::abs(ref.zin),
                   "Zin " + Text(p.zin.Re) + " " + Text(p.zin.Im) + " against " +
                       Text(ref.zin.real()) + " " + Text(ref.zin.imag()));
            expect(p.wattsLoad, ref.loadWatts, "load watts");
            const double volts = ref.Highest([&](double d) { return ref.Volts(d); }, 8000);
            const double amps = ref.Highest([&](double d) { return ref.Amps(d); }, 8000);
            expect(p.volts.rms, volts, "highest volts");
            expect(p.amps.rms, amps, "highest amps");
            // The place given is where the line has that figure.
            QVERIFY2(p.volts.feetFromLoad >= 0 && p.volts.feetFromLoad <= line.lengthFeet,
                     what + "volts at " + Text(p.volts.feetFromLoad) + " ft");
            QVERIFY2(p.amps.feetFromLoad >= 0 && p.amps.feetFromLoad <= line.lengthFeet,
                     what + "amps at " + Text(p.amps.feetFromLoad) + " ft");
            expect(ref.Volts(p.volts.feetFromLoad), volts, "volts at their place");
            expect(ref.Amps(p.amps.feetFromLoad), amps, "amps at their place");
            const C g = (ref.zin - kSource) / (ref.zin + kSource);
            expect(*p.swrTx, (1 + std::abs(g)) / (1 - std::abs(g)), "SWR at the transmitter");
        }
        qInfo("largest relative difference: %.3g", worst);
    }

    // A sweep gives at each of its frequencies the very figures of a single
    // point there (the sweep takes the line's part once for all its points).
    void sweepPointsAreSinglePointsBitForBit() {
        const ExactFeedline line{450, 87.5, .9, .44, 30};
        const ExactBand band{3.5, 4.0, {35, -420}, {900, 1300}};
        const std::vector<ExactPoint> points = ExactSweep(band, line, kSource, kWatts, 101);
        QCOMPARE(int(points.size()), 101);
        for (const ExactPoint &s : points) {
            const ExactPoint p = ExactLinePoint(line, s.mhz, s.load, kSource, kWatts);
            QVERIFY(s.Ok() && p.Ok());
            for (const auto &[a, b] : {std::pair{s.zin.Re, p.zin.Re},
                                       {s.zin.Im, p.zin.Im},
                                       {s.wattsLoad, p.wattsLoad},
                                       {*s.swrTx, *p.swrTx},
                                       {*s.totalLossDb, *p.totalLossDb},
                                       {s.volts.rms, p.volts.rms},
                                       {s.volts.feetFromLoad, p.volts.feetFromLoad},
                                       {s.amps.rms, p.amps.rms},
                                       {s.amps.feetFromLoad, p.amps.feetFromLoad}})
                QVERIFY2(a == b, Text(s.mhz) + " MHz: " + Text(a) + " against " + Text(b));
        }
    }
};

QTEST_GUILESS_MAIN(ExactLineReference)
#include "tst_exactlinereference.moc"
