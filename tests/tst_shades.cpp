// The planner's loss shades read without colour: from no loss to the top of
// the scale they grow darker all the way, in greyscale and as the three
// common colour-vision deficiencies see them (Machado, Oliveira and
// Fernandes 2009, full severity, applied in linear RGB), so a darker cell is
// always a lossier one.
#include <QtTest>
#include <array>
#include <cmath>

#include "planner/planchart.h"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE L* (0 black .. 100 white) of linear RGB.
double Lightness(const std::array<double, 3> &rgb) {
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

double SeenLightness(const QColor &c, const Matrix &m) {
    const std::array<double, 3> rgb = {Linear(c.redF()), Linear(c.greenF()), Linear(c.blueF())};
    std::array<double, 3> seen{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            seen[r] += m[r][k] * rgb[k];
    for (double &v : seen)
        v = std::clamp(v, 0.0, 1.0);
    return Lightness(seen);
}

} // namespace

class TestShades : public QObject {
    Q_OBJECT

  private slots:
    void darkerMeansLossierForEveryEye_data() {
        QTest::addColumn<Matrix>("vision");
        QTest::newRow("normal") << Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        QTest::newRow("protanopia") << Matrix{{{0.152286, 1.052583, -0.204868},
                                               {0.114503, 0.786281, 0.099216},
                                               {-0.003882, -0.048116, 1.051998}}};
        QTest::newRow("deuteranopia") << Matrix{{{0.367322, 0.860646, -0.227968},
                                                 {0.280085, 0.672501, 0.047413},
                                                 {-0.011820, 0.042940, 0.968881}}};
        QTest::newRow("tritanopia") << Matrix{{{1.255528, -0.076749, -0.178779},
                                               {-0.078411, 0.930809, 0.147602},
                                               {0.004733, 0.691367, 0.303900}}};
    }
    void darkerMeansLossierForEveryEye() {
        QFETCH(Matrix, vision);
        constexpr double kTop = 10;
        constexpr int kSteps = 50; // as the legend draws the scale
        double previous = 101;
        for (int i = 0; i <= kSteps; ++i) {
            const double l = SeenLightness(varnok::LossColour(kTop * i / kSteps, kTop), vision);
            QVERIFY2(l < previous, qPrintable(QStringLiteral("step %1: L* %2 after %3").arg(i).arg(l).arg(previous)));
            previous = l;
        }
        const double palest = SeenLightness(varnok::LossColour(0, kTop), vision);
        const double darkest = SeenLightness(varnok::LossColour(kTop, kTop), vision);
        // Far apart: a grey scale from light to dark, not two near greys.
        QVERIFY2(palest - darkest > 45, qPrintable(QStringLiteral("%1 to %2").arg(palest).arg(darkest)));
    }
};

QTEST_MAIN(TestShades)
#include "tst_shades.moc"
