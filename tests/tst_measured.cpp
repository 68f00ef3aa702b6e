// Reading measured antenna impedances: Touchstone version 1 one-port files and
// CSV exports of frequency, R and X, and the one message every malformed file
// gives.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <cmath>
#include <complex>
#include <string>

#include <sys/stat.h>

#include "core/measured.h"
#include "core/textkind.h"

using namespace varnok;

namespace {

using Complex = std::complex<double>;

// `text` as UTF-16 without a byte order mark, little-endian unless `big`.
QByteArray Utf16(const char *text, bool big = false) {
    // Each character of `text` becomes a two-byte unit whose other byte is 0. The loop stops at
    // the terminating NUL, so an empty string gives an empty array.
    QByteArray out;
    for (const char *c = text; *c; ++c) {
        // Little-endian puts the character first and the zero byte after it; big-endian puts the
        // zero byte first. This is the pattern IsUtf16 is expected to spot without a byte order
        // mark.
        const char pair[2] = {big ? '\0' : *c, big ? *c : '\0'};
        out.append(pair, 2);
    }
    return out;
}

// π to more digits than a double holds. It converts between radians and degrees wherever the tests
// write or check angles.
constexpr double kPi = 3.14159265358979323846;

// Expected points as (MHz, R, X) triples.
using Triples = QList<double>;

// Wraps ReadMeasured for QByteArray input. The view is built from the explicit size, so NUL bytes
// inside the data (as in the UTF-16 rows) reach the reader instead of ending the text early. The
// format defaults to Detect, which leaves the choice to the file name and content.
Measurement Read(const QByteArray &bytes, const QString &name,
                 MeasuredFormat format = MeasuredFormat::Detect) {
    return ReadMeasured(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                        name.toStdString(), format);
}

// Without an error this gives "<no error>" rather than an empty string, so comparing with an
// expected message still prints something readable when a read that should fail succeeded.
QString ErrorText(const Measurement &m) {
    return m.error ? QString::fromStdString(m.error->Text()) : QString("<no error>");
}

// An absolute tolerance; callers scale it to the size of the figure they check.
bool Near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

// Compares what was read with the triples, each figure within 1e-12 relative.
void ComparePoints(const Measurement &m, const Triples &expected) {
    // A failed read ends the comparison at once and prints the reader's own message instead of a
    // size mismatch.
    QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
    // Three expected figures per point: {14, 50, 25, 21, 75, 0} means two points.
    QCOMPARE(qsizetype(m.points.size()) * 3, expected.size());
    for (std::size_t k = 0; k < m.points.size(); ++k) {
        const MeasuredPoint &p = m.points[k];
        // Point k takes the figures at 3k, 3k+1 and 3k+2, in file order after the reader's
        // sorting.
        const double f = expected[qsizetype(3 * k)], r = expected[qsizetype(3 * k + 1)],
                     x = expected[qsizetype(3 * k + 2)];
        // A relative tolerance with a floor of 1. An expected 50 allows 5e-11, while an expected X
        // of 0 allows 1e-12 absolute rather than demanding an exact zero.
        const auto near = [](double a, double b) {
            return Near(a, b, 1e-12 * std::max(1.0, std::abs(b)));
        };
        // Seventeen significant digits tell any two doubles apart. The "+" is inserted only for
        // non-negative X, since a negative X already prints its minus, so the text reads like
        // 50+25j or 50-10j.
        QVERIFY2(near(p.mhz, f) && near(p.r, r) && near(p.x, x),
                 qPrintable(QString("point %1: read %2 MHz, %3%4%5j; expected %6 MHz, %7%8%9j")
                                .arg(k)
                                .arg(p.mhz, 0, 'g', 17)
                                .arg(p.r, 0, 'g', 17)
                                .arg(p.x < 0 ? "" : "+")
                                .arg(p.x, 0, 'g', 17)
                                .arg(f, 0, 'g', 17)
                                .arg(r, 0, 'g', 17)
                                .arg(x < 0 ? "" : "+")
                                .arg(x, 0, 'g', 17)));
    }
}

// Six significant digits, as analysers commonly print; the printed figure is
// off by at most half a unit in its sixth digit, that is by at most
// kPrinted·|v| (the first digit is at least 1).
constexpr double kPrinted = 5e-6;
// For example, 0.123456789 prints as 0.123457, off by 2.1e-7, within kPrinted·|v| = 6.2e-7.
QByteArray Printed(double v) {
    return QByteArray::number(v, 'g', 6);
}

// Loads measured at the feedpoint, MHz and ohms: near and far from 50 ohms,
// inductive and capacitive, a near short.
struct Load {
    // Frequency in MHz, then resistance and reactance in ohms.
    double mhz, r, x;
};
// The frequencies rise, so the reader's sorting keeps the file order and point k of the result
// matches load k.
constexpr Load kLoads[] = {
    {1.8, 51, 0},       {3.65, 25, -10}, {7.1, 100, 75},     {14.2, 5, 200},
    {21.2, 1000, -500}, {28.5, 0.5, 0},  {50.1, 12.5, -3.3}, {144.3, 300, 300},
};

// Known impedances that the layout test writes in every analyser's form,
// MHz and ohms: a short vertical, a resonant and a reactive dipole, a
// doublet far off resonance, a near short, on rising frequencies.
constexpr Load kLayoutLoads[] = {
    {1.84, 12.3, -45.6}, {3.65, 72.9, 1.5}, {7.1, 73.1, 42.5},
    {14.2, 2100, -1300}, {28.5, 0.5, 0.25},
};

// The five forms roundTrip can write: S as real and imaginary parts, S as magnitude and angle, S
// as dB and angle, normalised Z as real and imaginary parts, and normalised Y as real and
// imaginary parts. The form travels through the data table as an int.
enum Form { SRi, SMa, SDb, ZRi, YRi };

} // namespace

// Test case for reading measured impedances. QTEST_GUILESS_MAIN runs each private slot, and each
// slot ending in _data fills the table its namesake fetches row by row.
class Measured : public QObject {
    Q_OBJECT

  private slots:
    // A file written from known impedances in each form reads back to them
    // within what the printed digits allow. The file is written here from
    // S = (Z − R)/(Z + R), z = Z/R, y = R/Z; the error bound follows from
    // the printed precision: |dZ| ≤ 2R·|dS|/|1 − S|² for S, R·|dz| for z,
    // R·|dy|/|y|² for y (first order, with room to spare).
    void roundTrip_data() {
        // The option line heads the written file. The numbers below it are computed from form,
        // reference and unitsPerMhz, not parsed from this line, so the three must agree with it.
        QTest::addColumn<QByteArray>("optionLine");
        QTest::addColumn<int>("form");
        QTest::addColumn<double>("reference");
        // Written frequency = MHz × unitsPerMhz. For example, 14.2 MHz becomes 14200000 in a Hz
        // file, 14200 in a kHz file and 0.0142 in a GHz file.
        QTest::addColumn<double>("unitsPerMhz");
        QTest::newRow("S RI") << QByteArray("# MHz S RI R 50") << int(SRi) << 50.0 << 1.0;
        QTest::newRow("S MA") << QByteArray("# MHz S MA R 50") << int(SMa) << 50.0 << 1.0;
        QTest::newRow("S DB") << QByteArray("# MHz S DB R 50") << int(SDb) << 50.0 << 1.0;
        QTest::newRow("Z RI") << QByteArray("# MHz Z RI R 50") << int(ZRi) << 50.0 << 1.0;
        QTest::newRow("Y RI") << QByteArray("# MHz Y RI R 50") << int(YRi) << 50.0 << 1.0;
        // Here S is taken against 75 ohms instead of the default 50, so the reader must use the R
        // value from the option line.
        QTest::newRow("S RI, R 75, Hz") << QByteArray("# Hz S RI R 75") << int(SRi) << 75.0 << 1e6;
        QTest::newRow("S MA, GHz") << QByteArray("# GHz S MA R 50") << int(SMa) << 50.0 << 1e-3;
        // A reference far from every load moves all the S values away from 0, testing the
        // conversion with a large R.
        QTest::newRow("S DB, kHz, R 600")
            << QByteArray("# kHz S DB R 600") << int(SDb) << 600.0 << 1e3;
        QTest::newRow("Z RI, R 75, GHz")
            << QByteArray("# GHz Z RI R 75") << int(ZRi) << 75.0 << 1e-3;
    }
    void roundTrip() {
        QFETCH(QByteArray, optionLine);
        QFETCH(int, form);
        QFETCH(double, reference);
        QFETCH(double, unitsPerMhz);
        // Radians per degree; dividing std::arg by it gives degrees.
        const double toRadians = kPi / 180;

        // A comment line comes before the option line, so the reader must skip comments while it
        // looks for the option line.
        QByteArray file = "! written by the test\n" + optionLine + "\n";
        // One bound per load, in the same order as the points read back.
        std::vector<double> tolerance;
        for (const Load &load : kLoads) {
            const Complex z(load.r, load.x);
            // The reflection coefficient against the row's reference. For 51 ohms at R 50, S =
            // 1/101 ≈ 0.0099.
            const Complex s = (z - reference) / (z + reference);
            const double m = std::abs(s), angle = std::arg(s) / toRadians;
            // Since Z = R(1 + S)/(1 − S), dZ/dS = 2R/(1 − S)², so this factor turns an error in S
            // into an error in ohms. At S = 0 and R 50 it is 100 ohms per unit of S.
            const double sToZ = 2 * reference / std::norm(1.0 - s);
            double a = 0, b = 0, dz = 0;
            switch (form) {
            case SRi:
                a = s.real(), b = s.imag();
                // Each printed part is off by at most kPrinted times its own size, so |dS| ≤
                // kPrinted·(|a| + |b|).
                dz = sToZ * kPrinted * (std::abs(a) + std::abs(b));
                break;
            case SMa:
                a = m, b = angle;
                // The magnitude error is kPrinted·m. An angle error of kPrinted·|angle| degrees
                // moves S sideways by m times that amount in radians.
                dz = sToZ * (kPrinted * m + m * kPrinted * std::abs(angle) * toRadians);
                break;
            case SDb: {
                a = 20 * std::log10(m), b = angle;
                // A dB figure off by kPrinted·|a| dB changes m by m·ln10/20 per dB. At −6.02 dB
                // that is about 3e-5 dB, or 3.5e-6·m.
                const double dm = m * std::log(10.0) / 20 * kPrinted * std::abs(a);
                dz = sToZ * (dm + m * kPrinted * std::abs(angle) * toRadians);
                break;
            }
            case ZRi:
                // z = Z/R, so the error in ohms is R times the error in z.
                a = load.r / reference, b = load.x / reference;
                dz = reference * kPrinted * (std::abs(a) + std::abs(b));
                break;
            case YRi: {
                // The normalised admittance y = R/Z, matching what a Y file holds.
                const Complex y = reference / z;
                a = y.real(), b = y.imag();
                // Since Z = R/y, dZ/dy = −R/y², which gives the division by |y|².
                dz = reference * kPrinted * (std::abs(a) + std::abs(b)) / std::norm(y);
                break;
            }
            }
            // A factor of 1.5 on the first-order bound covers second-order terms and conversion
            // rounding. The 1e-12 floor keeps the bound above zero if both printed figures are 0.
            tolerance.push_back(1.5 * dz + 1e-12);
            // Twelve significant digits write every kLoads frequency in full, for example 144.3
            // MHz as 0.1443 GHz, so only the two values carry print error.
            file += QByteArray::number(load.mhz * unitsPerMhz, 'g', 12) + " " + Printed(a) + " " +
                    Printed(b) + "\n";
        }

        // The .s1p name makes detection pick Touchstone.
        const Measurement m = Read(file, "sweep.s1p");
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
        // All eight loads must come back, none dropped or merged.
        QCOMPARE(m.points.size(), std::size(kLoads));
        for (std::size_t k = 0; k < m.points.size(); ++k) {
            const Load &load = kLoads[k];
            const MeasuredPoint &p = m.points[k];
            // The frequency differs only by rounding in the unit conversion, hence the tight 1e-12
            // relative check.
            QVERIFY2(Near(p.mhz, load.mhz, 1e-12 * load.mhz), qPrintable(QString::number(p.mhz)));
            // The distance between the read and the known impedance in the complex plane, compared
            // with that load's bound.
            const double off = std::abs(Complex(p.r, p.x) - Complex(load.r, load.x));
            QVERIFY2(off <= tolerance[k],
                     qPrintable(QString("%1 MHz: read %2%3%4j for %5%6%7j, off by %8 > %9")
                                    .arg(load.mhz)
                                    .arg(p.r, 0, 'g', 10)
                                    .arg(p.x < 0 ? "" : "+")
                                    .arg(p.x, 0, 'g', 10)
                                    .arg(load.r)
                                    .arg(load.x < 0 ? "" : "+")
                                    .arg(load.x)
                                    .arg(off)
                                    .arg(tolerance[k])));
        }
    }

    // Worked by hand from Z = R·(1 + S)/(1 − S), Z = R·z, Z = R/y.
    void touchstoneValues_data() {
        // Each expected list holds (MHz, R, X) triples.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Triples>("points");
        // The defaults: GHz, S, MA, R 50.
        QTest::newRow("bare #: GHz S MA R 50, S = 0")
            << QByteArray("#\n0.0142 0 0\n") << Triples{14.2, 50, 0};
        // S = 0.5 at 90° is 0.5j, and (1 + 0.5j)/(1 − 0.5j) = (0.75 + j)/1.25 = 0.6 + 0.8j. Times
        // 50 that gives 30 + j40.
        QTest::newRow("# MHz: S MA R 50, S = 0.5 at 90 degrees")
            << QByteArray("# MHz\n14.2 0.5 90\n") << Triples{14.2, 30, 40};
        // S = 0.2 gives 50·1.2/0.8 = 75 ohms. The unit stays the default GHz, so 0.0142 GHz is
        // 14.2 MHz.
        QTest::newRow("# RI: GHz S R 50, S = 0.2")
            << QByteArray("# RI\n0.0142 0.2 0\n") << Triples{14.2, 75, 0};
        // S = 0 gives exactly R, here 75. One GHz, the default unit, reads as 1000 MHz.
        QTest::newRow("# R 75: GHz S MA, S = 0")
            << QByteArray("# R 75\n1 0 0\n") << Triples{1000, 75, 0};
        // The normalised z = 2 at 0° times the default R 50 gives 100 ohms.
        QTest::newRow("# Z: GHz MA R 50, z = 2")
            << QByteArray("# Z\n1 2 0\n") << Triples{1000, 100, 0};
        // 14200 kHz is 14.2 MHz. With R 100, S = 0.5 gives 100·1.5/0.5 = 300 ohms.
        QTest::newRow("words in any order, R 100, kHz, S = 0.5")
            << QByteArray("# R 100 RI S kHz\n14200 0.5 0\n") << Triples{14.2, 300, 0};
        // 10^(−6.0206/20) = 0.5, and at 180° that is S = −0.5. Then 50·0.5/1.5 = 50/3 ohms.
        QTest::newRow("S DB: -6.0206 dB at 180 degrees is S = -0.5")
            << QByteArray("# MHz S DB\n14 -6.020599913279624 180\n") << Triples{14, 50.0 / 3, 0};
        // S = −1 makes 1 + S zero, so Z = 0, a short.
        QTest::newRow("S MA: 1 at 180 degrees is a short")
            << QByteArray("# MHz S MA\n14 1 180\n") << Triples{14, 0, 0};
        // S = j gives 50(1 + j)/(1 − j) = 50j.
        QTest::newRow("S MA: 1 at 90 degrees is +j50")
            << QByteArray("# MHz S MA\n14 1 90\n") << Triples{14, 0, 50};
        // −450° is −90° less a full turn, so S = −j and Z = −j50. Whole turns must drop out of the
        // angle.
        QTest::newRow("S MA: 1 at -450 degrees is -j50")
            << QByteArray("# MHz S MA\n14 1 -450\n") << Triples{14, 0, -50};
        // S = 0.48 + j0.36: (1 + S)/(1 − S) = (0.64 + j0.72)/0.4 = 1.6 + j1.8.
        QTest::newRow("S MA: 0.6 at 720 + atan(0.75) degrees")
            << QByteArray("# MHz S MA\n14 0.6 756.869897645844\n") << Triples{14, 80, 90};
        // The same S turned by whole quarter turns, j^k·(0.48 + j0.36), worked
        // out the same way; one row per quadrant of the angle.
        QTest::newRow("S MA: 0.6 at 126.87 degrees")
            << QByteArray("# MHz S MA\n14 0.6 126.869897645844\n")
            << Triples{14, 200.0 / 13, 300.0 / 13};
        // 216.87° turns S by a half turn to −0.48 − j0.36. (0.52 − j0.36)/(1.48 + j0.36) = (0.64 −
        // j0.72)/2.32, and times 50 that gives 400/29 − j450/29.
        QTest::newRow("S MA: 0.6 at 216.87 degrees")
            << QByteArray("# MHz S MA\n14 0.6 216.869897645844\n")
            << Triples{14, 400.0 / 29, -450.0 / 29};
        // 306.87° gives S = 0.36 − j0.48. (1.36 − j0.48)/(0.64 + j0.48) = 1 − j1.5, so Z = 50 −
        // j75.
        QTest::newRow("S MA: 0.6 at 306.87 degrees")
            << QByteArray("# MHz S MA\n14 0.6 306.869897645844\n") << Triples{14, 50, -75};
        // The same S as 306.87° written a full turn lower, and so the same impedance.
        QTest::newRow("S MA: 0.6 at -53.13 degrees")
            << QByteArray("# MHz S MA\n14 0.6 -53.130102354156\n") << Triples{14, 50, -75};
        // Z = R/y = 50/0.5 = 100 ohms.
        QTest::newRow("Y RI: y = 0.5")
            << QByteArray("# MHz Y RI R 50\n14 0.5 0\n") << Triples{14, 100, 0};
        // Z = 50/j = −j50.
        QTest::newRow("Y RI: y = j")
            << QByteArray("# MHz Y RI R 50\n14 0 1\n") << Triples{14, 0, -50};
        // z = 2 at −90° is −2j, so Z = −j100.
        QTest::newRow("Z MA: z = 2 at -90 degrees")
            << QByteArray("# MHz Z MA R 50\n14 2 -90\n") << Triples{14, 0, -100};
        // 20 dB is a magnitude of 10, times R 75 gives 750 ohms.
        QTest::newRow("Z DB: 20 dB at 0 degrees, R 75")
            << QByteArray("# MHz Z DB R 75\n14 20 0\n") << Triples{14, 750, 0};
        // Figures too small for a double read as 0. A frequency of −1e-400 is accepted as 0 rather
        // than reported as a negative frequency.
        QTest::newRow("below the double range reads as 0")
            << QByteArray("# MHz Z RI\n-1e-400 1 0.0001e-320\n1 1 -0.000001e-999\n")
            << Triples{0, 50, 0, 1, 50, 0};
        // A point at 0 MHz is kept, not dropped as empty.
        QTest::newRow("frequency 0 is kept")
            << QByteArray("# MHz Z RI\n0 1 0\n1 1 0\n") << Triples{0, 50, 0, 1, 50, 0};
    }
    void touchstoneValues() {
        QFETCH(QByteArray, bytes);
        QFETCH(Triples, points);
        ComparePoints(Read(bytes, "a.s1p"), points);
    }

    // The same 14.2 MHz in every unit; whole Hz and kHz come out exact.
    void frequencyUnits_data() {
        // Every row must read as one point at 14.2 MHz and 50 ohms.
        QTest::addColumn<QByteArray>("bytes");
        // 14200000 ÷ 1e6 and 14200 ÷ 1e3 are divisions of exact values, so each rounds to the same
        // double that parsing "14.2" gives.
        QTest::newRow("Hz") << QByteArray("# Hz S RI\n14200000 0 0\n");
        QTest::newRow("kHz") << QByteArray("# kHz S RI\n14200 0 0\n");
        QTest::newRow("MHz") << QByteArray("# MHz S RI\n14.2 0 0\n");
        // 0.0142 has no exact double, and scaling it by 1000 adds a second rounding, so the GHz
        // rows are checked with a tolerance instead of for equality.
        QTest::newRow("GHz") << QByteArray("# GHz S RI\n0.0142 0 0\n");
        QTest::newRow("HZ in capitals") << QByteArray("# HZ S RI\n14200000 0 0\n");
        QTest::newRow("khz in small letters") << QByteArray("# khz s ri\n14200 0 0\n");
        // In CSV the unit comes from the heading text, in any bracket style.
        QTest::newRow("CSV, Hz") << QByteArray("Frequency (Hz),R,X\n14200000,50,0\n");
        QTest::newRow("CSV, kHz") << QByteArray("Freq [kHz],R,X\n14200,50,0\n");
        QTest::newRow("CSV, MHz") << QByteArray("Freq(MHz),R,X\n14.2,50,0\n");
        QTest::newRow("CSV, GHz") << QByteArray("Freq(GHz),R,X\n0.0142,50,0\n");
        // A bare "Freq" heading with a small figure reads as MHz; compare "no unit, figures in Hz"
        // in the CSV rows, where 14200000 reads as Hz.
        QTest::newRow("CSV, no unit: MHz") << QByteArray("Freq,R,X\n14.2,50,0\n");
    }
    void frequencyUnits() {
        QFETCH(QByteArray, bytes);
        // The first byte picks the file name, and with it the reader: '#' gives a Touchstone name,
        // anything else a CSV name.
        const Measurement m = Read(bytes, bytes.startsWith('#') ? "a.s1p" : "a.csv");
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
        QCOMPARE(m.points.size(), std::size_t{1});
        // The data tag names the unit, so only rows tagged GHz get the tolerance.
        const QString row = QTest::currentDataTag();
        if (row.contains("GHz"))
            QVERIFY(Near(m.points[0].mhz, 14.2, 1e-13));
        else
            QCOMPARE(m.points[0].mhz, 14.2);
        // S RI with S = 0 gives exactly R 50, and the CSV rows state 50, so equality holds for R.
        QCOMPARE(m.points[0].r, 50.0);
    }

    // What analysers and hand editing write: every one reads as 50 + j25 at
    // 14 MHz and 75 ohms at 21 MHz.
    void touchstoneVariations_data() {
        QTest::addColumn<QByteArray>("bytes");
        // z = 1 + j0.5 at R 50 is 50 + j25, and z = 1.5 is 75 ohms.
        const Triples two = {14, 50, 25, 21, 75, 0};
        QTest::addColumn<Triples>("points");
        QTest::newRow("plain") << QByteArray("# MHz Z RI R 50\n14 1 0.5\n21 1.5 0\n") << two;
        QTest::newRow("small letters")
            << QByteArray("# mhz z ri r 50\n14 1 0.5\n21 1.5 0\n") << two;
        QTest::newRow("mixed case") << QByteArray("# Mhz z Ri r 50\n14 1 0.5\n21 1.5 0\n") << two;
        // The option line needs no blank after '#'.
        QTest::newRow("no blank after #")
            << QByteArray("#MHz Z RI R 50\n14 1 0.5\n21 1.5 0\n") << two;
        // Tabs separate as blanks do, including a tab at the start of a data line.
        QTest::newRow("tabs") << QByteArray("#\tMHz\tZ\tRI\tR\t50\n14\t1\t0.5\n\t21\t1.5\t0\n")
                              << two;
        QTest::newRow("CR LF") << QByteArray("# MHz Z RI R 50\r\n14 1 0.5\r\n21 1.5 0\r\n") << two;
        // A CR alone ends a line as CR LF and LF do.
        QTest::newRow("CR alone") << QByteArray("# MHz Z RI R 50\r14 1 0.5\r21 1.5 0\r") << two;
        // The last line counts even without a line end.
        QTest::newRow("no line end at the end")
            << QByteArray("# MHz Z RI R 50\n14 1 0.5\n21 1.5 0") << two;
        QTest::newRow("leading and trailing blanks")
            << QByteArray("   # MHz Z RI R 50   \n    14   1   0.5  \n  21 1.5 0 \t\n") << two;
        // '!' starts a comment even when it follows a figure with no blank between, as in "0!".
        QTest::newRow("trailing comments")
            << QByteArray("# MHz Z RI R 50 ! normalised\n14 1 0.5 ! dipole\n21 1.5 0!\n") << two;
        // Comment lines and blank lines are skipped before the option line as well as between data
        // lines.
        QTest::newRow("comments and blank lines before and between")
            << QByteArray("! Analyser export\n!\n\n  ! Freq z\n# MHz Z RI R 50\n\n14 1 0.5\n"
                          "! band 2\n\n21 1.5 0\n\n")
            << two;
        // Signs, exponent letters in either case and "-0.0" all read as plain numbers.
        QTest::newRow("signs and exponents")
            << QByteArray("# MHz Z RI R 50\n+1.4E+01 +1.0e0 5E-1\n2.1e1 1.50000 -0.0\n") << two;
        // The UTF-8 byte order mark is skipped before the '#'.
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xEF\xBB\xBF# MHz Z RI R 50\n14 1 0.5\n21 1.5 0\n") << two;
        // Only the first option line counts. The later "# GHz S MA R 75" would change every value
        // if it were applied.
        QTest::newRow("later option lines are ignored")
            << QByteArray("# MHz Z RI R 50\n# GHz S MA R 75\n14 1 0.5\n# Hz Y\n21 1.5 0\n") << two;
        // A later option line raises no error even with unknown words, unlike the first option
        // line (see "unknown word" among the malformed rows).
        QTest::newRow("later option line with unknown words is ignored")
            << QByteArray("# MHz Z RI R 50\n14 1 0.5\n# nonsense H\n21 1.5 0\n") << two;
        // Points come back sorted by frequency whatever the file order.
        QTest::newRow("out of order: sorted")
            << QByteArray("# MHz Z RI R 50\n21 1.5 0\n14 1 0.5\n") << two;
    }
    void touchstoneVariations() {
        QFETCH(QByteArray, bytes);
        QFETCH(Triples, points);
        ComparePoints(Read(bytes, "a.s1p"), points);
    }

    void csv_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Triples>("points");
        // Two points: 14.2 MHz at 50 − j10 and 21.2 MHz at 75.5 ohms.
        const Triples two = {14.2, 50, -10, 21.2, 75.5, 0};
        QTest::newRow("Freq(MHz),R,X")
            << QByteArray("Freq(MHz),R,X\n14.2,50,-10\n21.2,75.5,0\n") << two;
        // The units in brackets after R and X are accepted, and the Hz in the frequency heading
        // scales the figures.
        QTest::newRow("Hz, semicolons, units in the heading")
            << QByteArray("Frequency (Hz);R(ohm);X(ohm)\n14200000;50;-10\n21200000;75.5;0\n")
            << two;
        QTest::newRow("small letters, blanks after commas")
            << QByteArray("freq, r, x\n14.2, 50, -10\n21.2, 75.5, 0\n") << two;
        // With R and X columns present, the SWR, |Z| and Phase columns don't change the result.
        QTest::newRow("extra columns ignored")
            << QByteArray("Freq(MHz),SWR,R,X,|Z|,Phase\n14.2,1.2,50,-10,51,-11\n"
                          "21.2,1.5,75.5,0,75.5,0\n")
            << two;
        // Columns are found by their heading, not by position.
        QTest::newRow("columns in another order")
            << QByteArray("X,R,Freq(MHz)\n-10,50,14.2\n0,75.5,21.2\n") << two;
        // Quotes are removed, and blanks inside a quoted figure such as " 21200 " are allowed.
        QTest::newRow("quoted fields, kHz")
            << QByteArray("\"Freq (kHz)\",\"R\",\"X\"\n\"14200\",\"50\",\"-10\"\n"
                          "\" 21200 \",\"75.5\",\"0\"\n")
            << two;
        // A separator inside quotes doesn't split the field, and a doubled quote inside quotes
        // stands for one quote.
        QTest::newRow("quoted separator in an ignored column")
            << QByteArray("Freq;R;X;Note\n14.2;50;-10;\"a;b\"\n21.2;75.5;0;\"say \"\"hi\"\"\"\n")
            << two;
        // The series Rs and Xs are taken, not Rp and Xp. The parallel values differ (52, −260), so
        // a wrong pick would show.
        QTest::newRow("series names, GHz")
            << QByteArray("Frequency [GHz],Rs,Xs,Rp,Xp\n0.0142,50,-10,52,-260\n0.0212,75.5,0,75.5,"
                          "0\n")
            << two;
        QTest::newRow("words in full")
            << QByteArray("Frequency in MHz,Resistance in Ohms,Reactance in Ohms\n14.2,50,-10\n"
                          "21.2,75.5,0\n")
            << two;
        // A UTF-8 ohm sign in the heading is accepted, and "jX" names the reactance.
        QTest::newRow("F, R(Ω), jX")
            << QByteArray("F,R(\xCE\xA9),jX\n14.2,50,-10\n21.2,75.5,0\n") << two;
        QTest::newRow("tabs") << QByteArray("Freq\tR\tX\n14.2\t50\t-10\n21.2\t75.5\t0\n") << two;
        // The byte order mark, the CR LF line ends, blank lines and a line of blanks only are all
        // skipped.
        QTest::newRow("CR LF, blank lines, byte order mark")
            << QByteArray(
                   "\xEF\xBB\xBF\r\nFreq(MHz),R,X\r\n\r\n14.2,50,-10\r\n  \r\n21.2,75.5,0\r\n")
            << two;
        // A separator after the last field adds no extra field.
        QTest::newRow("separator after every field")
            << QByteArray("Freq(MHz),R,X,\n14.2,50,-10,\n21.2,75.5,0,\n") << two;
        QTest::newRow("exponents and signs")
            << QByteArray("Freq,R,X\n1.42E+01,5.0e1,-1e1\n+21.2,+75.5,-0\n") << two;
        QTest::newRow("out of order: sorted")
            << QByteArray("Freq,R,X\n21.2,75.5,0\n14.2,50,-10\n") << two;
        // With semicolons as separators, a comma is a decimal point: "14,2" is 14.2.
        QTest::newRow("decimal commas with semicolons")
            << QByteArray("Freq;R;X\n14,2;50;-10\n21,2;75,5;0\n") << two;
        // Tabs leave the comma free to act as the decimal point too.
        QTest::newRow("decimal commas with tabs")
            << QByteArray("Freq\tR\tX\n14,2\t50\t-10\n21,2\t75,5\t0\n") << two;
        // The heading after '#' uses semicolons while the data uses commas; each line is split by
        // what it holds.
        QTest::newRow("heading behind #, data with commas")
            << QByteArray("#Freq(MHz);R;X\r\n14.2,50,-10\r\n21.2,75.5,0\r\n") << two;
        // After the heading, a line starting with '#' is a comment, not a second heading.
        QTest::newRow("comments before the heading and after it")
            << QByteArray("! exported\nFreq,R,X\n14.2,50,-10\n# band 2\n21.2,75.5,0\n") << two;
        // A first line of three numbers means no heading, read as MHz, R and X.
        QTest::newRow("no heading: MHz, R, X") << QByteArray("14.2,50,-10\n21.2,75.5,0\n") << two;
        QTest::newRow("no heading, exponents")
            << QByteArray("1.42E+01,5e1,-1e1\n21.2,75.5,0\n") << two;
        QTest::newRow("MHz names the frequency column")
            << QByteArray("mhz,zreal,zimag\n14.2,50,-10\n21.2,75.5,0\n") << two;
        // With no unit in the heading, 14200000 still reads as 14.2 MHz.
        QTest::newRow("no unit, figures in Hz")
            << QByteArray("Frequency,R,X\n14200000,50,-10\n21200000,75.5,0\n") << two;
        // Re(Z) and Im(Z) name R and X, with kHz taken from the frequency heading.
        QTest::newRow("Re(Z) and Im(Z)")
            << QByteArray("Freq (kHz),Re(Z),Im(Z)\n14200,50,-10\n21200,75.5,0\n") << two;
        // Sorting moves each whole row, so every frequency keeps its own R and X.
        QTest::newRow("three out of order, each keeps its R and X")
            << QByteArray("Freq,R,X\n21,3,-3\n7,1,-1\n14,2,-2\n")
            << Triples{7, 1, -1, 14, 2, -2, 21, 3, -3};
    }
    void csv() {
        QFETCH(QByteArray, bytes);
        QFETCH(Triples, points);
        ComparePoints(Read(bytes, "sweep.csv"), points);
    }

    // Every analyser and model layout the reader knows, each written here
    // from the same known impedances (computed with std::complex from R and
    // X, independently of the reader) and read back to them.
    void analyserLayouts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Adds one row: a tag, a file name (whose extension may steer detection) and the file's
        // bytes.
        const auto row = [](const char *tag, const char *name, const QByteArray &bytes) {
            QTest::newRow(tag) << QString(name) << bytes;
        };
        // One line per known point, `line` making its text from f (MHz) and Z.
        const auto lines = [](const auto &line) {
            QByteArray out;
            for (const Load &l : kLayoutLoads)
                out += line(l.mhz, Complex(l.r, l.x));
            return out;
        };
        // Fifteen significant digits, so print error stays far below the tolerance the check
        // allows.
        const auto n = [](double v) { return QByteArray::number(v, 'g', 15); };
        // The reflection coefficient against reference r0.
        const auto gamma = [](Complex z, double r0) { return (z - r0) / (z + r0); };
        const auto degrees = [](Complex v) { return std::arg(v) * 180 / kPi; };
        // Turns decimal points into commas for layouts that write decimal commas.
        const auto comma = [](QByteArray text) { return text.replace('.', ','); };

        // The heading behind '#' uses semicolons while the data uses commas, with CR LF line ends.
        row("RigExpert CSV: #heading with semicolons, data with commas, CR LF", "ant.csv",
            "#Frequency(MHz);R;X\r\n" + lines([&](double f, Complex z) {
                return n(f) + "," + n(z.real()) + "," + n(z.imag()) + "\r\n";
            }));
        // Z divided by 50 in real and imaginary form, after a '!' comment line.
        row("RigExpert Touchstone: Z RI normalised to 50", "ant.s1p",
            "! RigExpert\r\n# MHz Z RI R 50\r\n" + lines([&](double f, Complex z) {
                return n(f) + " " + n(z.real() / 50) + " " + n(z.imag() / 50) + "\r\n";
            }));
        // Eight columns in which the series Rs and Xs sit among return loss, phase, SWR, |Z| and
        // Theta. `sep` and `decimalComma` choose the separator and the decimal mark.
        const auto miniVna = [&](char sep, bool decimalComma) {
            const QByteArray s(1, sep);
            return "Frequency(Hz)" + s + "Return Loss(dB)" + s + "Phase(deg)" + s + "Rs" + s +
                   "SWR" + s + "Xs" + s + "|Z|" + s + "Theta\r\n" + lines([&](double f, Complex z) {
                       const Complex g = gamma(z, 50);
                       // SWR = (1 + |Γ|)/(1 − |Γ|).
                       const double swr = (1 + std::abs(g)) / (1 - std::abs(g));
                       const QByteArray fields[] = {
                           n(f * 1e6),     n(-20 * std::log10(std::abs(g))),
                           n(degrees(g)),  n(z.real()),
                           n(swr),         n(z.imag()),
                           n(std::abs(z)), n(degrees(z))};
                       QByteArray out;
                       for (const QByteArray &field : fields)
                           out += (out.isEmpty() ? "" : s) + (decimalComma ? comma(field) : field);
                       return out + "\r\n";
                   });
        };
        row("miniVNA, commas", "mini.csv", miniVna(',', false));
        row("miniVNA, semicolons and decimal commas", "mini.csv", miniVna(';', true));
        // The real and imaginary parts of S11 against 50 ohms, with the frequency in Hz and no
        // unit in the heading.
        row("LibreVNA: S11 real and imaginary, Hz without a unit", "libre.csv",
            "Frequency,S11_Real,S11_Imaginary\n" + lines([&](double f, Complex z) {
                const Complex g = gamma(z, 50);
                return n(f * 1e6) + "," + n(g.real()) + "," + n(g.imag()) + "\n";
            }));
        // A CSV with impedance, magnitude, phase, SWR and S11 in dB, headed by lower-case names.
        row("xnec2c --write-csv", "dipole.csv",
            "mhz,zreal,zimag,zmag,zphase,vswr,s11\n" + lines([&](double f, Complex z) {
                const Complex g = gamma(z, 50);
                return n(f) + "," + n(z.real()) + "," + n(z.imag()) + "," + n(std::abs(z)) + "," +
                       n(degrees(z)) + "," + n((1 + std::abs(g)) / (1 - std::abs(g))) + "," +
                       n(20 * std::log10(std::abs(g))) + "\n";
            }));
        // No heading and a .txt name, so only the content can decide the format.
        row("serial dump: MHz,R,X without a heading", "dump.txt", lines([&](double f, Complex z) {
                return n(f) + "," + n(z.real()) + "," + n(z.imag()) + "\n";
            }));
        // S in real and imaginary form with the frequency in Hz, a '!' comment line and CR LF line
        // ends.
        row("NanoVNA: S RI in Hz, CR LF", "nano.s1p",
            "!File created by NanoVNA\r\n# Hz S RI R 50\r\n" + lines([&](double f, Complex z) {
                const Complex g = gamma(z, 50);
                return n(f * 1e6) + " " + n(g.real()) + " " + n(g.imag()) + "\r\n";
            }));
        row("Touchstone Y MA normalised to 75", "y.s1p",
            "# MHz Y MA R 75\n" + lines([&](double f, Complex z) {
                // y = Y·R = R/Z, here with R 75.
                const Complex y = 75.0 / z; // y = Y·R = R/Z
                return n(f) + " " + n(std::abs(y)) + " " + n(degrees(y)) + "\n";
            }));
        // The normalised z in dB, 20·log10|z|, and degrees, with the frequency in kHz.
        row("Touchstone Z DB normalised to 100", "z.s1p",
            "# kHz Z DB R 100\n" + lines([&](double f, Complex z) {
                const Complex zn = z / 100.0;
                return n(f * 1e3) + " " + n(20 * std::log10(std::abs(zn))) + " " + n(degrees(zn)) +
                       "\n";
            }));
        // The GHz figure is MHz divided by 1000, with S in dB and degrees.
        row("Touchstone S DB, GHz", "s.s1p", "# GHz S DB R 50\n" + lines([&](double f, Complex z) {
                                                 const Complex g = gamma(z, 50);
                                                 return n(f / 1e3) + " " +
                                                        n(20 * std::log10(std::abs(g))) + " " +
                                                        n(degrees(g)) + "\n";
                                             }));
        // Only |Z| and its angle are given, so R and X must come from polar form.
        row("|Z| and Theta, tabs, kHz", "z.csv",
            "Freq(kHz)\t|Z|\tTheta\n" + lines([&](double f, Complex z) {
                return n(f * 1e3) + "\t" + n(std::abs(z)) + "\t" + n(degrees(z)) + "\n";
            }));
        // Return loss is written positive, −20·log10|Γ|, with the phase of Γ, semicolons and
        // decimal commas.
        row("return loss and phase, semicolons, decimal commas", "rl.csv",
            "Frequency [MHz];Return Loss [dB];Phase [deg]\n" + lines([&](double f, Complex z) {
                const Complex g = gamma(z, 50);
                return comma(n(f)) + ";" + comma(n(-20 * std::log10(std::abs(g)))) + ";" +
                       comma(n(degrees(g))) + "\n";
            }));
        // The S11 magnitude in plain units, not dB, with its phase.
        row("S11 magnitude and phase", "s.csv",
            "Freq(MHz),Mag,Phase\n" + lines([&](double f, Complex z) {
                const Complex g = gamma(z, 50);
                return n(f) + "," + n(std::abs(g)) + "," + n(degrees(g)) + "\n";
            }));
    }
    void analyserLayouts() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const Measurement m = Read(bytes, name);
        // On failure the first 300 bytes of the file are printed next to the message, so the
        // written layout can be seen.
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m) + "\n" + bytes.left(300)));
        // Five points, one per kLayoutLoads entry.
        QCOMPARE(m.points.size(), std::size(kLayoutLoads));
        for (std::size_t k = 0; k < m.points.size(); ++k) {
            const Load &l = kLayoutLoads[k];
            const MeasuredPoint &p = m.points[k];
            // 15 digits written; through S11 near 1 the error grows by
            // |Z|²/(2·50)/|Z|, still far below 1e-9·(|Z| + 50).
            const double tolerance = 1e-9 * (std::abs(Complex(l.r, l.x)) + 50);
            // For 2100 − j1300, |Z| ≈ 2470, so R and X may be off by about 2.5e-6 ohm.
            QVERIFY2(Near(p.mhz, l.mhz, 1e-12 * l.mhz) && Near(p.r, l.r, tolerance) &&
                         Near(p.x, l.x, tolerance),
                     qPrintable(QString("point %1: read %2 MHz, %3%4%5j; written %6 MHz, %7%8%9j")
                                    .arg(k)
                                    .arg(p.mhz, 0, 'g', 15)
                                    .arg(p.r, 0, 'g', 15)
                                    .arg(p.x < 0 ? "" : "+")
                                    .arg(p.x, 0, 'g', 15)
                                    .arg(l.mhz)
                                    .arg(l.r)
                                    .arg(l.x < 0 ? "" : "+")
                                    .arg(l.x)));
        }
    }

    void format_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        // Each extension row gets the opposite content, so the result shows the extension decided
        // rather than the content.
        const QByteArray touchstone = "! x\n# MHz\n14 0 0\n", csv = "Freq,R,X\n14,50,0\n";
        QTest::newRow(".s1p") << "a.s1p" << csv << int(MeasuredFormat::Touchstone);
        // The extension is matched in either case.
        QTest::newRow(".S1P") << "A.S1P" << csv << int(MeasuredFormat::Touchstone);
        QTest::newRow(".csv") << "a.csv" << touchstone << int(MeasuredFormat::Csv);
        QTest::newRow(".CSV") << "a.CSV" << touchstone << int(MeasuredFormat::Csv);
        // A .txt name leaves the choice to the content; a first line starting with '!' means
        // Touchstone.
        QTest::newRow(".txt starting with !")
            << "a.txt" << touchstone << int(MeasuredFormat::Touchstone);
        // Blank lines and leading blanks before '#' don't hide the option line.
        QTest::newRow(".txt starting with #")
            << "a.txt" << QByteArray("\n  # MHz\n") << int(MeasuredFormat::Touchstone);
        // .ts counts as Touchstone even with CSV content.
        QTest::newRow(".ts") << "a.ts" << csv << int(MeasuredFormat::Touchstone);
        // A leading '[' means Touchstone, so a version 2 file reaches the Touchstone reader and
        // gets its own message.
        QTest::newRow(".txt starting with [")
            << "a.txt" << QByteArray("[Version] 2.0\n") << int(MeasuredFormat::Touchstone);
        // .s2p is not decided by its name; the Touchstone content decides.
        QTest::newRow(".s2p by its content")
            << "a.s2p" << touchstone << int(MeasuredFormat::Touchstone);
        // A .txt file whose first line is a heading is CSV.
        QTest::newRow(".txt with a heading") << "a.txt" << csv << int(MeasuredFormat::Csv);
        // With no extension, the byte order mark is passed over before the '#' is seen.
        QTest::newRow("no extension, byte order mark")
            << "sweep" << QByteArray("\xEF\xBB\xBF# MHz\n") << int(MeasuredFormat::Touchstone);
    }
    void format() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        // Only the format choice is tested; nothing is read.
        QCOMPARE(int(MeasuredFormatOf(name.toStdString(), bytes.toStdString())), format);
    }

    // What is taken for UTF-16: a byte order mark, or Latin text with every
    // other byte 0; never ASCII or UTF-8 text, which holds no 0.
    void utf16Detected_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf16");
        // A byte order mark alone is enough, with no text after it.
        QTest::newRow("mark, little-endian") << QByteArray("\xFF\xFE", 2) << true;
        QTest::newRow("mark, big-endian") << QByteArray("\xFE\xFF", 2) << true;
        // Without a mark, the zero byte after each character gives UTF-16 away.
        QTest::newRow("little-endian text") << Utf16("Freq,R,X\n14,50,0\n") << true;
        QTest::newRow("big-endian text") << Utf16("# MHz\n14 0 0\n", true) << true;
        // Two characters, four bytes, are enough to tell.
        QTest::newRow("two characters") << Utf16("14") << true;
        QTest::newRow("ASCII") << QByteArray("Freq,R,X\n14,50,0\n") << false;
        // UTF-8 multi-byte characters contain no zero byte, so they are not taken for UTF-16.
        QTest::newRow("UTF-8 with an ohm sign")
            << QByteArray("Freq,R (\xCE\xA9),X\n14,50,0\n") << false;
        // The length 17 keeps the embedded NUL inside the array. A single NUL among ASCII text is
        // not the every-other-byte pattern.
        QTest::newRow("ASCII with one NUL") << QByteArray("Freq,R,X\n14,50,0\0\n", 17) << false;
        // One byte can't be a UTF-16 unit, even when it is 0.
        QTest::newRow("one byte") << QByteArray("\0", 1) << false;
        // Empty input is not UTF-16.
        QTest::newRow("empty") << QByteArray() << false;
    }
    void utf16Detected() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf16);
        QCOMPARE(varnok::IsUtf16(std::string_view(bytes.constData(), bytes.size())), utf16);
    }

    void formatGiven() {
        const QByteArray csv = "Freq,R,X\n14,50,0\n";
        // A format passed in overrides the .s1p name.
        QVERIFY(Read(csv, "a.s1p", MeasuredFormat::Csv).Ok());
        QCOMPARE(ErrorText(Read(csv, "a.csv", MeasuredFormat::Touchstone)),
                 QString("a.csv, line 1: data before the option line (such as \"# MHz S RI R "
                         "50\")"));
        // With a .txt name and Detect, both kinds of content read.
        QVERIFY(Read("# MHz\n14 0 0\n", "a.txt").Ok());
        QVERIFY(Read(csv, "a.txt").Ok());
    }

    // Every malformed file ends in one message naming the file, the line and
    // what was wrong, and gives no points at all.
    void malformed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *tag, const char *name, const QByteArray &bytes,
                            const char *message) {
            // Each row: file name, bytes, and the complete message expected.
            QTest::newRow(tag) << QString(name) << bytes << QString(message);
        };
        // Whole files.
        row("empty", "a.s1p", "", "a.s1p: the file is empty");
        // Whole-file messages carry the file name but no line number.
        row("empty CSV", "a.csv", "", "a.csv: the file is empty");
        // Comments, an option line or blank lines alone all end in "no data points".
        row("comments only", "a.s1p", "! nothing\n\n!\n", "a.s1p: no data points");
        row("option line only", "a.s1p", "# MHz S RI R 50\n", "a.s1p: no data points");
        row("blank lines only", "a.s1p", "\n \r\n\t\n", "a.s1p: no data points");
        row("heading only", "a.csv", "Freq(MHz),R,X\n\n", "a.csv: no data points");
        row("CSV of blank lines", "a.csv", "\n\n", "a.csv: no data points");
        // A byte order mark followed by UTF-16 text, six bytes in all.
        row("UTF-16", "a.s1p", QByteArray("\xFF\xFE#\0 \0", 6),
            "a.s1p: UTF-16 text: save it as UTF-8");
        // Without a mark, the zero bytes still reveal UTF-16, in a CSV as in a Touchstone file.
        row("UTF-16 CSV without byte order mark", "a.csv", Utf16("Freq(MHz),R,X\r\n14,50,0\r\n"),
            "a.csv: UTF-16 text: save it as UTF-8");
        row("big-endian UTF-16 without byte order mark", "a.s1p",
            Utf16("# MHz Z RI R 50\n14 1 0\n", true), "a.s1p: UTF-16 text: save it as UTF-8");

        // The option line.
        row("unknown word", "a.s1p", "# MHz S RI R 50 XYZ\n14 0 0\n",
            "a.s1p, line 1: unknown word \"XYZ\" in the option line");
        row("misspelt format", "a.s1p", "! x\n# MHz S RJ\n14 0 0\n",
            "a.s1p, line 2: unknown word \"RJ\" in the option line");
        // "R50" is one word, not R followed by its value.
        row("R and value run together", "a.s1p", "# MHz S RI R50\n",
            "a.s1p, line 1: unknown word \"R50\" in the option line");
        // H and G parameters are named as parameters but refused, since only a one-port's S, Y or
        // Z can become an impedance.
        row("H parameters", "a.s1p", "# MHz H RI\n14 0 0\n",
            "a.s1p, line 1: \"H\" parameters cannot be read, only S, Y or Z of a one-port");
        // The word is quoted as written, in lower case here.
        row("g parameters", "a.s1p", "# mhz g ri\n",
            "a.s1p, line 1: \"g\" parameters cannot be read, only S, Y or Z of a one-port");
        // A second word of the same kind is refused rather than overriding the first. This holds
        // for unit, parameter, format and reference alike.
        row("two units", "a.s1p", "# MHz S RI GHz\n",
            "a.s1p, line 1: \"GHz\" in the option line: the frequency unit is already given");
        row("two parameters", "a.s1p", "# S MHz z\n",
            "a.s1p, line 1: \"z\" in the option line: the parameter is already given");
        row("two formats", "a.s1p", "# MHz RI MA\n",
            "a.s1p, line 1: \"MA\" in the option line: the format is already given");
        row("two references", "a.s1p", "# R 50 MHz R 75\n",
            "a.s1p, line 1: \"R\" in the option line: the reference resistance is already given");
        // "R" at the end of the line lacks its value.
        row("R without value", "a.s1p", "# MHz S RI R\n14 0 0\n",
            "a.s1p, line 1: \"R\" in the option line is not followed by the reference resistance");
        // The '!' ends the line before "50", so "R" still lacks its value.
        row("R without value, comment", "a.s1p", "# MHz S RI R ! 50\n",
            "a.s1p, line 1: \"R\" in the option line is not followed by the reference resistance");
        // The reference resistance must be above 0; 0 and negative values are refused.
        row("R 0", "a.s1p", "# MHz S RI R 0\n",
            "a.s1p, line 1: the reference resistance \"0\" is not above 0");
        row("R negative", "a.s1p", "# MHz S RI R -50\n",
            "a.s1p, line 1: the reference resistance \"-50\" is not above 0");
        // "nan" parses but is not finite, which gives a different message from a word such as
        // "fifty".
        row("R nan", "a.s1p", "# MHz S RI R nan\n",
            "a.s1p, line 1: \"nan\" after \"R\" in the option line is not a finite number");
        row("R in words", "a.s1p", "# MHz S RI R fifty\n",
            "a.s1p, line 1: \"fifty\" after \"R\" in the option line is not a number");
        // A data line before any option line is refused, not read with defaults.
        row("no option line", "a.s1p", "14 0 0\n",
            "a.s1p, line 1: data before the option line (such as \"# MHz S RI R 50\")");
        row("option line after data", "a.s1p", "! x\n14 0 0\n# MHz S RI R 50\n",
            "a.s1p, line 2: data before the option line (such as \"# MHz S RI R 50\")");
        // Any bracketed keyword marks version 2; the whole bracket is quoted.
        row("version 2 keyword", "a.s1p", "[Version] 2.0\n# GHz S MA R 50\n",
            "a.s1p, line 1: Touchstone version 2 keyword \"[Version]\": only version 1 files "
            "can be read");
        row("version 2 keyword of several words", "a.ts", "[Number of Ports] 1\n",
            "a.ts, line 1: Touchstone version 2 keyword \"[Number of Ports]\": only version 1 "
            "files can be read");
        // With no closing bracket, the keyword runs up to the first blank.
        row("version 2 keyword without its bracket", "a.ts", "[Version 2.0\n",
            "a.ts, line 1: Touchstone version 2 keyword \"[Version\": only version 1 files can "
            "be read");
        row("version 2 keyword after data", "a.ts", "# GHz S MA R 50\n1 0 0\n[End]\n",
            "a.ts, line 3: Touchstone version 2 keyword \"[End]\": only version 1 files can "
            "be read");

        // Touchstone data lines.
        row("two numbers", "a.s1p", "# MHz S RI\n14 0\n",
            "a.s1p, line 2: 2 numbers where a one-port data line has 3 (frequency and two "
            "values)");
        // "number" is singular for a count of 1.
        row("one number", "a.s1p", "# MHz S RI\n14 0 0\n21\n",
            "a.s1p, line 3: 1 number where a one-port data line has 3 (frequency and two "
            "values)");
        row("four numbers", "a.s1p", "# MHz S RI\n14 0 0 0\n",
            "a.s1p, line 2: 4 numbers where a one-port data line has 3 (frequency and two "
            "values)");
        // A two-port line is still held to the one-port count of 3, even in an .s2p file.
        row("two-port line", "a.s2p", "# MHz S RI\n14 0 0 1 0 1 0 0 0\n",
            "a.s2p, line 2: 9 numbers where a one-port data line has 3 (frequency and two "
            "values)");
        row("word among numbers", "a.s1p", "# MHz S RI\n14 0.5 abc\n",
            "a.s1p, line 2: \"abc\" is not a number");
        // Unlike in CSV, a decimal comma is never a decimal point in Touchstone.
        row("decimal comma", "a.s1p", "# MHz S RI\n14 0,5 0\n",
            "a.s1p, line 2: \"0,5\" is not a number");
        // Without blanks the whole line is one word, quoted in full.
        row("comma separated", "a.s1p", "# MHz S RI\n14,0.5,0\n",
            "a.s1p, line 2: \"14,0.5,0\" is not a number");
        row("number and unit run together", "a.s1p", "# MHz S RI\n14MHz 0 0\n",
            "a.s1p, line 2: \"14MHz\" is not a number");
        // A sign alone, a doubled sign and hexadecimal figures are all not numbers.
        row("sign alone", "a.s1p", "# MHz S RI\n14 - 0\n", "a.s1p, line 2: \"-\" is not a number");
        row("two signs", "a.s1p", "# MHz S RI\n14 +-1 0\n",
            "a.s1p, line 2: \"+-1\" is not a number");
        row("hexadecimal", "a.s1p", "# MHz S RI\n14 0x1 0\n",
            "a.s1p, line 2: \"0x1\" is not a number");
        // nan, inf and -Infinity parse as numbers but are refused as not finite.
        row("nan", "a.s1p", "# MHz S RI\n14 nan 0\n",
            "a.s1p, line 2: \"nan\" is not a finite number");
        row("inf", "a.s1p", "# MHz S RI\n14 0 inf\n",
            "a.s1p, line 2: \"inf\" is not a finite number");
        row("-Infinity frequency", "a.s1p", "# MHz S RI\n-Infinity 0 0\n",
            "a.s1p, line 2: \"-Infinity\" is not a finite number");
        // 1e999 overflows a double and is refused the same way.
        row("1e999", "a.s1p", "# MHz S RI\n14 1e999 0\n",
            "a.s1p, line 2: \"1e999\" is not a finite number");
        // A long figure is quoted only in part, followed by "...", so the message stays short.
        row("400 digits", "a.s1p", "# MHz S RI\n14 " + QByteArray(400, '9') + " 0\n",
            "a.s1p, line 2: \"99999999999999999999999999999999...\" is not a finite number");
        row("long word cut short", "a.s1p", "# MHz S RI\n14 0 " + QByteArray(40, 'a') + "\n",
            "a.s1p, line 2: \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" is not a number");
        // A control character is shown as '?' in the message.
        row("control character shown as ?", "a.s1p", "# MHz S RI\n14 0 \x01\n",
            "a.s1p, line 2: \"?\" is not a number");
        row("negative frequency", "a.s1p", "# MHz S RI\n-14 0 0\n",
            "a.s1p, line 2: negative frequency \"-14\"");
        // 1e306 GHz is 1e309 MHz, beyond the double range, although the figure itself is finite.
        row("frequency too large in MHz", "a.s1p", "# GHz S RI\n1e306 0 0\n",
            "a.s1p, line 2: the frequency \"1e306\" is too large");
        // The message names the line where the frequency first appeared.
        row("repeated frequency", "a.s1p", "# MHz S RI\n14 0 0\n21 0 0\n14 0.1 0\n",
            "a.s1p, line 4: the frequency 14 MHz is already on line 2");
        row("repeated frequency, next line", "a.s1p", "# MHz S RI\n7 0 0\n7 0 0\n",
            "a.s1p, line 3: the frequency 7 MHz is already on line 2");
        row("first repeat in file order", "a.s1p", "# MHz S RI\n21 0 0\n14 0 0\n14 0 0\n21 0 0\n",
            "a.s1p, line 4: the frequency 14 MHz is already on line 3");
        // 14200 and 1.42e4 kHz are both 14.2 MHz; frequencies are compared and reported in MHz.
        row("repeated frequency written differently", "a.s1p",
            "# kHz S RI\n14200 0 0\n1.42e4 0 0\n",
            "a.s1p, line 3: the frequency 14.2 MHz is already on line 2");
        // S = 1 makes 1 − S zero, so Z has no finite value.
        row("S = 1, RI", "a.s1p", "# MHz S RI\n14 1 0\n",
            "a.s1p, line 2: S = 1 (an open circuit) has no finite impedance");
        row("S = 1, MA", "a.s1p", "# MHz S MA\n14 0.5 0\n21 1 0\n",
            "a.s1p, line 3: S = 1 (an open circuit) has no finite impedance");
        // Magnitude 1 at 360° or −720° is still S = 1.
        row("S = 1, MA at 360 degrees", "a.s1p", "# MHz S MA\n14 1 360\n",
            "a.s1p, line 2: S = 1 (an open circuit) has no finite impedance");
        row("S = 1, MA at -720 degrees", "a.s1p", "# MHz S MA\n14 1 -720\n",
            "a.s1p, line 2: S = 1 (an open circuit) has no finite impedance");
        // 0 dB at 0° is a magnitude of 1, so S = 1.
        row("S = 1, DB", "a.s1p", "# MHz S DB\n14 0 0\n",
            "a.s1p, line 2: S = 1 (an open circuit) has no finite impedance");
        // Y = 0 is an open circuit; Z = R/y has no finite value.
        row("Y = 0", "a.s1p", "# MHz Y RI\n14 0 0\n",
            "a.s1p, line 2: Y = 0 (an open circuit) has no finite impedance");
        // 1e307 × 50 overflows, so the impedance itself is not finite.
        row("Z beyond the double range", "a.s1p", "# MHz Z RI R 50\n14 1e307 0\n",
            "a.s1p, line 2: no finite impedance results from these values");
        // 1e5 dB is a magnitude of 10^5000, far beyond a double.
        row("S DB beyond the double range", "a.s1p", "# MHz S DB\n14 1e5 45\n",
            "a.s1p, line 2: no finite impedance results from these values");
        row("line count with CR LF", "a.s1p", "# MHz S RI\r\n\r\n14 0 0 0\r\n",
            "a.s1p, line 3: 4 numbers where a one-port data line has 3 (frequency and two "
            "values)");
        // With CR alone, each CR ends a line for counting too.
        row("line count with CR alone", "a.s1p", "# MHz S RI\r14 0 0\r21 x 0\r",
            "a.s1p, line 3: \"x\" is not a number");
        // The error comes after six good points and gives no points at all.
        row("fault after many good lines", "a.s1p",
            "# MHz S RI\n1 0 0\n2 0 0\n3 0 0\n4 0 0\n5 0 0\n6 0 0\n7 0\n",
            "a.s1p, line 8: 2 numbers where a one-port data line has 3 (frequency and two "
            "values)");

        // CSV headings.
        row("four numbers and no heading", "a.csv", "14.2,50,0,1\n",
            "a.csv, line 1: 4 numbers and no heading: without a heading, each line must hold "
            "the frequency in MHz, R and X");
        // Without a heading, every line must have as many fields as the first line.
        row("headerless line of four after three", "a.csv", "14.2,50,0\n21,50,0,1\n",
            "a.csv, line 2: 4 fields where the first line has 3");
        // Blanks don't separate a CSV heading; it needs commas or semicolons.
        row("heading without separators", "a.csv", "Freq R X\n14.2 50 0\n",
            "a.csv, line 1: the heading must separate its columns by \",\" or \";\" (such as "
            "\"Freq(MHz),R,X\")");
        // A heading must name R and X columns, or one of the S11 or Z pairs listed in the message.
        row("no X column", "a.csv", "Freq(MHz),R,SWR\n14.2,50,1\n",
            "a.csv, line 1: the heading names no X column (such as \"Freq(MHz),R,X\")");
        row("no frequency column", "a.csv", "\nPoint,R,X\n14.2,50,0\n",
            "a.csv, line 2: the heading names no frequency column (such as \"Freq(MHz),R,X\")");
        // A real part alone, or a phase without a magnitude, is not a usable pair.
        row("real part without imaginary part", "a.csv", "Frequency (Hz),Real,SWR\n",
            "a.csv, line 1: the heading names no R and X columns, nor the real and imaginary "
            "part or magnitude and phase of S11 or Z (such as \"Freq(MHz),R,X\")");
        row("phase without magnitude", "a.csv", "#Freq;SWR;Phase\n",
            "a.csv, line 1: the heading names no R and X columns, nor the real and imaginary "
            "part or magnitude and phase of S11 or Z (such as \"Freq(MHz),R,X\")");
        // The columns are numbered from 1 in the message.
        row("two real parts", "a.csv", "Freq,S11_Real,S11_Imag,Trace_Real\n",
            "a.csv, line 1: two real part columns in the heading (2 and 4)");
        // R and Rs both count as R columns, unlike Rs with Rp in the "series names" row.
        row("two R columns", "a.csv", "Freq,R,X,Rs\n14.2,50,0,50\n",
            "a.csv, line 1: two R columns in the heading (2 and 4)");
        // Two frequency columns are refused, even when their units differ.
        row("two frequency columns", "a.csv", "Freq(MHz);R;X;Frequency (Hz)\n",
            "a.csv, line 1: two frequency columns in the heading (1 and 4)");
        // An unknown unit word is quoted together with the whole heading it appears in.
        row("unknown frequency unit", "a.csv", "Freq(THz),R,X\n1,50,0\n",
            "a.csv, line 1: unknown word \"THz\" in the heading \"Freq(THz)\"");
        // A second unit inside the same heading is also unknown.
        row("two frequency units", "a.csv", "Freq (MHz/kHz),R,X\n",
            "a.csv, line 1: unknown word \"kHz\" in the heading \"Freq (MHz/kHz)\"");
        // Only ohms are accepted for R and X, not kilohms.
        row("R in kilohms", "a.csv", "Freq,R(kOhm),X\n14.2,0.05,0\n",
            "a.csv, line 1: unknown word \"kOhm\" in the heading \"R(kOhm)\"");
        // The heading's open quote runs to the end of the line.
        row("unclosed quote in the heading", "a.csv", "\"Freq,R,X\n",
            "a.csv, line 1: a double quote (\") is not closed");

        // CSV data lines.
        row("too few fields", "a.csv", "Freq,R,X\n14.2,50\n",
            "a.csv, line 2: 2 fields where the heading has 3");
        // "field" is singular for a count of 1.
        row("one field", "a.csv", "Freq,R,X,SWR\n14.2\n",
            "a.csv, line 2: 1 field where the heading has 4");
        row("too many fields", "a.csv", "Freq,R,X\n14.2,50,0,1\n",
            "a.csv, line 2: 4 fields where the heading has 3");
        // An empty field is reported by its column name.
        row("empty R", "a.csv", "Freq,R,X\n14.2,,0\n", "a.csv, line 2: no value in the R column");
        // Quotes around nothing still leave an empty field.
        row("empty quoted frequency", "a.csv", "Freq,R,X\n\"\",50,0\n",
            "a.csv, line 2: no value in the frequency column");
        // A bad value is reported with the name of its column.
        row("word for X", "a.csv", "Freq,R,X\n14.2,50,abc\n",
            "a.csv, line 2: \"abc\" in the X column is not a number");
        // Only one decimal comma is allowed per figure.
        row("two decimal commas with semicolons", "a.csv", "Freq;R;X\n1,4,2;50;0\n",
            "a.csv, line 2: \"1,4,2\" in the frequency column is not a number");
        // A comma next to a point is not read as a thousands separator.
        row("decimal comma beside a point", "a.csv", "Freq;R;X\n14.2;1,050.5;0\n",
            "a.csv, line 2: \"1,050.5\" in the R column is not a number");
        // With commas as separators, a decimal comma splits the figure into two fields: 4 fields
        // where the heading has 3.
        row("decimal comma with commas", "a.csv", "Freq,R,X\n14,2,50,0\n",
            "a.csv, line 2: 4 fields where the heading has 3");
        // Real and Imaginary are taken as S11, so 1 + j0 is an open circuit.
        row("S11 of an open circuit", "a.csv", "Freq,Real,Imaginary\n14.2,1,0\n",
            "a.csv, line 2: S = 1 (an open circuit) has no finite impedance");
        // The return loss column is named in its message like any other column.
        row("word in the return loss", "a.csv", "Freq;Return Loss(dB);Phase\n14;-;0\n",
            "a.csv, line 2: \"-\" in the return loss column is not a number");
        // Values that are not finite are refused per column in CSV too.
        row("nan for R", "a.csv", "Freq,R,X\n14.2,nan,0\n",
            "a.csv, line 2: \"nan\" in the R column is not a finite number");
        row("1e999 for the frequency", "a.csv", "Freq,R,X\n1e999,50,0\n",
            "a.csv, line 2: \"1e999\" in the frequency column is not a finite number");
        // Negative frequencies are refused in CSV as in Touchstone.
        row("CSV negative frequency", "a.csv", "Freq,R,X\n-14.2,50,0\n",
            "a.csv, line 2: negative frequency \"-14.2\"");
        row("CSV repeated frequency in Hz", "a.csv",
            "Frequency (Hz),R,X\n14200000,50,0\n21200000,50,0\n14200000,51,0\n",
            "a.csv, line 4: the frequency 14.2 MHz is already on line 2");
        // An unclosed quote on a data line is reported at the line where the quote opens.
        row("unclosed quote", "a.csv", "Freq,R,X\n\"14.2,50,0\n",
            "a.csv, line 2: a double quote (\") is not closed");
        // After a closing quote only a separator or the line end may follow.
        row("text after a closing quote", "a.csv", "Freq,R,X\n\"14\"5,50,0\n",
            "a.csv, line 2: text after the closing double quote of a field");
        row("blank lines counted", "a.csv", "Freq,R,X\r\n\r\n14.2,50,0\r\n\r\n7,x,0\r\n",
            "a.csv, line 5: \"x\" in the R column is not a number");
        // The name is reported exactly as given, with its path and the blank in it.
        row("name with a path is kept as given", "/tmp/some dir/b.csv", "Freq,R,X\n",
            "/tmp/some dir/b.csv: no data points");
    }
    // Each malformed file must fail, give no points, and report the expected message and file
    // name.
    void malformed() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const Measurement m = Read(bytes, name);
        QVERIFY(!m.Ok());
        // No points may survive from the lines read before the error.
        QVERIFY(m.points.empty());
        QCOMPARE(ErrorText(m), message);
        // The error keeps the file name apart from the text.
        QCOMPARE(QString::fromStdString(m.error->file), name);
    }

    // The line and what separately, as the window may show them.
    void errorParts() {
        // The full text joins file, line and what. A window can show line and what separately, and
        // the line number is counted from 1.
        const Measurement m = Read("# MHz S RI\n14 0 0\n14 0 0\n", "x.s1p");
        QVERIFY(m.error);
        QCOMPARE(m.error->line, std::size_t{3});
        QCOMPARE(QString::fromStdString(m.error->what),
                 QString("the frequency 14 MHz is already on line 2"));
    }

    // 200 000 points, as a long analyser sweep: all of them, in order.
    void manyPoints() {
        // Two hundred thousand points read one by one, not merely counted.
        constexpr int kPoints = 200000;
        QByteArray bytes = "! long sweep\n# Hz S RI R 50\n";
        // Reserves room once for the whole text; each data line is well under 32 bytes.
        bytes.reserve(kPoints * 32);
        for (int k = 0; k < kPoints; ++k)
            bytes += QByteArray::number(1000000 + 100 * k) + " 0.2 0\n";
        const Measurement m = Read(bytes, "long.s1p");
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
        QCOMPARE(m.points.size(), std::size_t{kPoints});
        // Both ends are checked to confirm that all points are there and in rising order.
        QCOMPARE(m.points.front().mhz, 1.0);
        QCOMPARE(m.points.back().mhz, 20.9999);
        // S = 0.2 at R 50 gives 50·1.2/0.8 = 75 ohms for every point.
        for (const MeasuredPoint &p : m.points)
            QVERIFY(Near(p.r, 75, 1e-12) && p.x == 0);
    }

    // "." is the decimal point whatever the user's locale.
    void locale() {
        // The name is copied because the string std::setlocale returns may be overwritten by the
        // next call.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        // Two spellings of the German locale are tried, since systems name it differently; without
        // either the test is skipped.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE"))
            QSKIP("no German locale on this machine");
        // The German locale uses ',' as its decimal point, so these reads show whether the reader
        // depends on the locale.
        const Measurement touchstone = Read("# MHz Z RI\n14.2 1.5 0.5\n", "a.s1p");
        const Measurement csv = Read("Freq;R;X\n14.2;75.5;1.5\n", "a.csv");
        // Restored right after reading and before any check, so no check runs with the German
        // locale still set.
        std::setlocale(LC_ALL, saved.c_str());
        // z = 1.5 + j0.5 at R 50 is 75 + j25, while the CSV values are taken as given.
        ComparePoints(touchstone, {14.2, 75, 25});
        ComparePoints(csv, {14.2, 75.5, 1.5});
    }

    void readFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An upper-case extension still marks a Touchstone file.
        const QString path = dir.filePath("Dipole.S1P");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# MHz Z RI R 50\n14 1 0.5\n");
        }
        const Measurement m = ReadMeasuredFile(path.toStdString());
        ComparePoints(m, {14, 50, 25});

        // Messages name only the file, not its folder.
        QCOMPARE(ErrorText(ReadMeasuredFile(dir.filePath("gone.s1p").toStdString())),
                 QString("gone.s1p: the file does not exist"));
        // A folder named like a measurement gets its own message.
        QVERIFY(QDir(dir.path()).mkdir("folder.s1p"));
        QCOMPARE(ErrorText(ReadMeasuredFile(dir.filePath("folder.s1p").toStdString())),
                 QString("folder.s1p: it is a folder, not a file"));
    }

    // A pipe named like a measurement is refused at once: nobody writes to it,
    // so reading it would wait for ever.
    void readPipe() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe.s1p");
        // Creates a named pipe, readable and writable by the owner only; the test needs it
        // created, so it compares the result with 0.
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        // The refusal must come before any read, or the test would hang.
        QCOMPARE(ErrorText(ReadMeasuredFile(path.toStdString())),
                 QString("pipe.s1p: it is not a plain file"));
    }

    // R and X between measured points, on the straight line between the two
    // around the frequency; worked by hand from the three points below.
    void measuredAt_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::newRow("first point") << 7.0 << true << 50.0 << -10.0;
        // Halfway between 7.0 and 7.1 gives R = (50 + 60)/2 = 55 and X = (−10 + 10)/2 = 0.
        QTest::newRow("halfway between the first two") << 7.05 << true << 55.0 << 0.0;
        QTest::newRow("middle point") << 7.1 << true << 60.0 << 10.0;
        // 7.25 is three quarters of the way from 7.1 to 7.3. That gives R = 60 + 0.75·(40 − 60) =
        // 45 and X = 10 + 0.75·(30 − 10) = 25.
        QTest::newRow("three quarters to the last") << 7.25 << true << 45.0 << 25.0;
        QTest::newRow("last point") << 7.3 << true << 40.0 << 30.0;
        // Outside the measured range there is no value, not an extrapolated one.
        QTest::newRow("below the first") << 6.99 << false << 0.0 << 0.0;
        QTest::newRow("above the last") << 7.31 << false << 0.0 << 0.0;
        // NaN and infinity give no value either.
        QTest::newRow("not a number") << std::nan("") << false << 0.0 << 0.0;
        QTest::newRow("infinite") << HUGE_VAL << false << 0.0 << 0.0;
    }
    void measuredAt() {
        QFETCH(double, mhz);
        QFETCH(bool, inside);
        QFETCH(double, r);
        QFETCH(double, x);
        // Three points with uneven spacing, so the interpolation must use each pair's own width.
        const std::vector<MeasuredPoint> points = {{7.0, 50, -10}, {7.1, 60, 10}, {7.3, 40, 30}};
        // An empty optional means no value at that frequency.
        const auto at = MeasuredAt(points, mhz);
        QCOMPARE(at.has_value(), inside);
        if (!inside) return;
        // The point returned carries the frequency that was asked for.
        QCOMPARE(at->mhz, mhz);
        QVERIFY2(Near(at->r, r, 1e-9) && Near(at->x, x, 1e-9),
                 qPrintable(QString("%1 %2").arg(at->r, 0, 'g', 17).arg(at->x, 0, 'g', 17)));
    }
    // Between figures near the largest double of opposite signs the
    // difference overflows; the figures between them do not. By symmetry the
    // middle is 0, a quarter of the way is half the first figure.
    void measuredAtExtremes_data() {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::newRow("middle") << 1.5 << 0.0 << 0.0;
        // −1.5e308 + 0.25·(3e308) = −0.75e308. The span 3e308 itself overflows, so the result must
        // come about without forming it.
        QTest::newRow("a quarter of the way") << 1.25 << -0.75e308 << 0.75e308;
        QTest::newRow("first point") << 1.0 << -1.5e308 << 1.5e308;
        QTest::newRow("last point") << 2.0 << 1.5e308 << -1.5e308;
    }
    void measuredAtExtremes() {
        QFETCH(double, mhz);
        QFETCH(double, r);
        QFETCH(double, x);
        // Two points whose R and X lie near the largest double and have opposite signs.
        const auto at = MeasuredAt({{1, -1.5e308, 1.5e308}, {2, 1.5e308, -1.5e308}}, mhz);
        QVERIFY(at.has_value());
        QVERIFY2(std::isfinite(at->r) && std::isfinite(at->x),
                 qPrintable(QString("%1 %2").arg(at->r).arg(at->x)));
        // An error of 1e-12 relative to the size of the figures is allowed.
        QVERIFY(std::fabs(at->r - r) <= 1e-12 * 1.5e308 && std::fabs(at->x - x) <= 1e-12 * 1.5e308);
    }
    void measuredAtWithoutPoints() {
        // With no points, nothing can be read.
        QVERIFY(!MeasuredAt({}, 7).has_value());
        // One point: its own frequency only.
        QCOMPARE(MeasuredAt({{14.2, 73, 42}}, 14.2)->r, 73.0);
        // A single point gives a value at its own frequency only; 14.3 MHz has none.
        QVERIFY(!MeasuredAt({{14.2, 73, 42}}, 14.3).has_value());
    }

    void readTooLarge() {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit the reader refuses. Resizing creates a file of that size without
        // writing its contents.
        QVERIFY(f.resize(qint64(kMostMeasuredBytes) + 1)); // sparse: no disk space used
        f.close();
        QCOMPARE(ErrorText(ReadMeasuredFile(path.toStdString())),
                 QString("huge.csv: the file is larger than 64 MiB"));
    }
};

// Runs the test case without a GUI application, since nothing here needs one.
QTEST_GUILESS_MAIN(Measured)
#include "tst_measured.moc"
