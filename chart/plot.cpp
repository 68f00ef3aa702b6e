// The SWR chart: grid, band sweep, plot commands and click readout.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/numtext.h"
#include "app/toolkit.h"
#include "app/varnok.h"
#include "chart/chartbox.h"
#include "linemath/feedline.h"
#include "linemath/noresult.h"
#include "linemath/transmissionline.h"

using namespace varnok;

// Thirteen horizontal lines at SWR 1..10, 10, 20, 30 (y = 15 − 4.343·ln SWR)
// and ten vertical lines at x = 1..10, drawn over what the chart shows.
void VARNOK::DrawGrid() {
    std::vector<QLineF> lines;
    for (int i = 1; i <= 13; ++i) {
        const double v = i <= 10 ? i : 10.0 * (i - 10);
        const double y = 15 - kChartDb * std::log(v);
        g_.GridY[i] = y;
        lines.emplace_back(0, y, 10, y);
    }
    for (int i = 1; i <= 10; ++i)
        lines.emplace_back(i, 0, i, 15);
    Picture1->DrawLines(lines, Picture1->Foreground());
}

QLabel *VARNOK::BandLabel(int band) const {
    QLabel *const labels[] = {Label35, Label37, Label38, Label39, Label40,
                              Label41, Label42, Label43, Label44, Label45};
    return band >= 1 && band <= 10 ? labels[band - 1] : nullptr;
}

void VARNOK::Command2_Click() {
    Command([this] {
        Picture1->Clear();
        DrawGrid();
    });
}

// After a plot: with INDEX COLOR checked the colour number goes up by one;
// a number above 14 then becomes 0 (bright white is never reached).
void VARNOK::ColorStep() {
    if (Check1->isChecked()) SetText(COLOR, BoxForm(Num(COLOR) + 1));
    if (Num(COLOR) > 14) SetText(COLOR, "0");
}

namespace {

// Chart height of an SWR: y = 15 − 4.343·ln(SWR), kept just inside the chart.
double ChartY(double swr) {
    const double y = 15 - kChartDb * std::log(swr);
    return std::clamp(y, 0.2, 14.8);
}

// Side-by-side label: start and end text 11 characters apart in all, at least
// one blank between them when they are longer together.
QString SideBySideLabel(const QString &start, const QString &end) {
    const auto blanks = std::max<qsizetype>(1, 11 - start.size() - end.size());
    return start + QString(blanks, ' ') + end;
}

} // namespace

// Sweeps the band in the six band boxes at eleven frequencies from its start
// to its end frequency, carries the interpolated load through the lossy line
// and draws the SWR at the transmitter end, across the chart (FULL WIDTH) or in
// the band's own tenth (SIDE BY SIDE). A point without result is noted for the
// status line and the segments touching it are not drawn.
void VARNOK::PLOT(int L) {
    L = std::clamp(L, 0, kBandSlots - 1);
    const double f0 = Num(FRQ), f1 = Num(FRQEND);
    const double r0 = Num(LDR), x0 = Num(LDX), r1 = Num(LDREND), x1 = Num(LDXEND);
    g_.BandFrq[L] = StateValue::Number(f0);
    g_.BandFrqEnd[L] = StateValue::Number(f1);
    g_.BandLdR[L] = StateValue::Number(r0);
    g_.BandLdX[L] = StateValue::Number(x0);
    g_.BandLdREnd[L] = StateValue::Number(r1);
    g_.BandLdXEnd[L] = StateValue::Number(x1);

    double vf = Num(VF), fl = Num(FRLOSS);
    if (vf == 0) vf = kVfWhenZero;
    if (fl < 1) fl = Num(FRQ);
    g_.FeedVF = StateValue::Number(vf);
    g_.FeedLossFrq = StateValue::Number(fl);

    DrawGrid();

    if (f0 != 0) {
        const bool fullWidth = !Option2->isChecked();
        const double band = Num(BAND);
        if (fullWidth) {
            Label35->setText(" " + FRQ->text());
            Label41->setText(QString::fromStdString(BlankBeforeForm(f0 / 2 + f1 / 2)));
            Label41->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            Label45->setText("      " + FRQEND->text());
        } else {
            Label41->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            if (band == std::floor(band))
                if (QLabel *label = BandLabel(static_cast<int>(band)))
                    label->setText(SideBySideLabel(FRQ->text(), FRQEND->text()));
        }

        const double len = Num(LENGTH), loss = Num(LOSS), z0 = Num(Z0), zs = Num(LNZ);
        std::vector<QLineF> curve;
        QColor curveColor;
        for (int i = 0; i <= 10; ++i) {
            const double f = f0 + (f1 - f0) * i / 10;
            const double lambda = ElectricalLength(len, f, vf);
            g_.PtFrq[i] = f;
            g_.PtLamda[i] = lambda;
            g_.PtLdR[i] = r0 + (r1 - r0) * i / 10;
            g_.PtLdX[i] = x0 + (x1 - x0) * i / 10;
            try {
                const double a = Attenuation(f, fl, loss, len);
                const Complex gammaL = CMake(a, lambda * 2 * kPi);
                const double xc = len == 0 ? LineReactiveZ0(f, fl, loss, len, vf, z0, ZxForm::Sweep)
                                           : ReactiveZ0(a, z0, lambda, ZxForm::Sweep);
                Show(ZX01, xc);
                const Complex zin = LineZin(CMake(g_.PtLdR[i], g_.PtLdX[i]), CMake(z0, xc), gammaL);
                g_.PtZinR[i] = Defined(RoundHalfUp(zin.Re, 1), "the impedance is out of range");
                g_.PtZinX[i] = Defined(RoundHalfUp(zin.Im, 1), "the impedance is out of range");
                g_.PtSWR[i] = FICALC(zs, g_.PtZinR[i], g_.PtZinX[i]);
                if (!(g_.PtSWR[i] > 0)) throw NoResult{"the SWR is not positive"};
            } catch (const NoResult &e) {
                g_.PtZinR[i] = g_.PtZinX[i] = g_.PtSWR[i] = std::nan("");
                NoteNoResult(e.why);
                continue;
            }
            try {
                Show(SWROUT, FICALC(z0, g_.PtLdR[i], g_.PtLdX[i]));
            } catch (const NoResult &e) {
                NoteNoResult(e.why); // the load-end SWR only; the point itself stands
            }
            if (i == 0 || !std::isfinite(g_.PtSWR[i - 1])) continue;
            const double xa = fullWidth ? i - 1 : (band - 1) + (i - 1) / 10.0;
            const double xb = fullWidth ? i : (band - 1) + i / 10.0;
            // The colour is read at each segment; segments of one colour are
            // drawn together.
            const QColor color = CurveColor(Num(COLOR));
            if (!curve.empty() && color != curveColor) Picture1->DrawLines(curve, curveColor);
            if (color != curveColor) curve.clear();
            curveColor = color;
            curve.emplace_back(xa, ChartY(g_.PtSWR[i - 1]), xb, ChartY(g_.PtSWR[i]));
        }
        if (!curve.empty()) Picture1->DrawLines(curve, curveColor);
    }

    if (Option1->isChecked()) ColorStep();
}

void VARNOK::ClearBandLabels() {
    for (int band = kFirstBand; band <= kLastBand; ++band)
        BandLabel(band)->setText(QString());
}

// PLOT SINGLE BAND: the band in the boxes across the whole chart, through
// slot 0 of the band table so that the user's bands stay as they are.
void VARNOK::Command1_Click() {
    Command([this] {
        ClearBandLabels();
        Option1->setChecked(true);
        if (FRQ->text().isEmpty()) return;
        PLOT(0);
        ColorStep();
    });
}

// PLOT ALL BANDS: every band with a start frequency, one after the other.
void VARNOK::Command3_Click() {
    Command([this] {
        ClearBandLabels();
        const QString remembered = BAND->text();
        for (int b = kFirstBand; b <= kLastBand; ++b) {
            SetText(BAND, std::to_string(b));
            const StateValue &start = g_.BandFrq[b];
            if (start.IsEmpty() || (start.IsText() && start.AsText().empty())) continue;
            FillBandBoxes(b);
            PLOT(b);
        }
        BAND->setText(remembered);
        ColorStep();
    });
}

// A click on the chart re-sweeps the band under the mouse and reads the
// nearest sweep point back into the read-out boxes.
void VARNOK::Picture1_MouseDown(int, int, float x, float) {
    Command([this, x] {
        const double ux = x; // single precision in, double arithmetic from here
        int n = 0;
        if (Option1->isChecked()) {
            n = static_cast<int>(std::clamp(std::floor(ux + 0.5), 0.0, 10.0));
            PLOT(RoundIndex(Num(BAND), kLastBand));
        } else {
            const int b = static_cast<int>(std::clamp(std::floor(ux) + 1, 1.0, 10.0));
            SetText(BAND, std::to_string(b));
            FillBandBoxes(b);
            PLOT(b);
            n = static_cast<int>(std::clamp(std::floor(10 * (ux + 1.05 - b)), 0.0, 10.0));
        }
        if (Num(FRQ) == 0) return;

        Show(FRQ1, g_.PtFrq[n]);
        Show(LAMDA, RoundHalfUp(g_.PtLamda[n], 3));
        const double f = Num(FRQ1), fl = g_.FeedLossFrq.ToNumber();
        const double len = Num(LENGTH), loss = Num(LOSS), z0 = Num(Z0);
        // The readout's own ZX: the attenuation at the frequency as shown, over
        // the sweep's electrical length (a line of no length: that of one foot).
        const double zx =
            len == 0
                ? LineReactiveZ0(f, fl, loss, len, g_.FeedVF.ToNumber(), z0, ZxForm::Readout)
                : ReactiveZ0(Attenuation(f, fl, loss, len), z0, g_.PtLamda[n], ZxForm::Readout);
        Show(ZX01, zx);
        Show(ZINX, g_.PtZinX[n]);
        Show(ZINR, g_.PtZinR[n]);
        Show(SWRIN, RoundHalfUp(g_.PtSWR[n], 1));
        Show(LDRF, g_.PtLdR[n]);
        Show(LDXF, g_.PtLdX[n]);
        Show(SWROUT, FICALC(z0, g_.PtLdR[n], g_.PtLdX[n]));
        LineLoss(n);
        CalcVolts();
    });
}
