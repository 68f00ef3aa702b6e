// The line figures of one frequency and the impedance calculator: thin methods
// that read the boxes at the steps that use them, call linemath/, and write the
// boxes in order. Figures that a later step reads back are read from the box
// text, as shown.
#include <QLineEdit>

#include <string>

#include "app/numtext.h"
#include "app/varnok.h"
#include "linemath/complexmath.h"
#include "linemath/feedline.h"
#include "linemath/noresult.h"
#include "linemath/transmissionline.h"

using namespace varnok;

namespace {

constexpr int kCalcSlot = 11; // the calculator's point in the sweep point arrays

} // namespace

// Z IN (ZINR, ZINX) at the transmitter end to Z OUT (LDRF, LDXF) at the load,
// at the frequency in FRQ1. Also shows the electrical length (LAMDA, full
// precision) and ZX (ZX01), and sets FeedVF and PtLamda(11).
void VARNOK::CZTI() {
    double vf = Num(VF);
    if (vf == 0) vf = kVfWhenZero;
    g_.FeedVF = StateValue::Number(vf);

    const double f = Num(FRQ1);
    const double n = ElectricalLength(Num(LENGTH), f, vf);
    g_.PtLamda[kCalcSlot] = n;
    Show(LAMDA, n);

    const double alphaL = Attenuation(f, Num(FRLOSS), Num(LOSS), Num(LENGTH));
    const Complex gammaL = CMake(alphaL, n * (2 * kPi));

    const double zx =
        LineReactiveZ0(f, Num(FRLOSS), Num(LOSS), Num(LENGTH), vf, Num(Z0), ZxForm::Calculator);
    Show(ZX01, zx);

    const Complex zc = CMake(Num(Z0), zx);
    const Complex zin = CMake(Num(ZINR), Num(ZINX));
    const Complex zl = LineZload(zin, zc, gammaL);
    Show(LDRF, RoundHalfUp(zl.Re, 1));
    Show(LDXF, RoundHalfUp(zl.Im, 1));
}

// SWR of ZINR1 + j·ZINX1 against the resistance LNZ1, rounded to tenths.
double VARNOK::FICALC(double LNZ1, double ZINR1, double ZINX1) {
    return Swr(LNZ1, ZINR1, ZINX1);
}

// SWR at the load (SWROUT) and total line loss in dB (PWLOSS) of sweep point N.
void VARNOK::LineLoss(int N) {
    if (N < 0 || N >= kPointSlots) throw NoResult{"there is no sweep point " + std::to_string(N)};
    const double r0 = Num(Z0);
    const double ml = MatchedLoss(g_.PtFrq[N], Num(FRLOSS), Num(LOSS), Num(LENGTH));
    const double rho = Reflection(r0, g_.PtLdR[N], g_.PtLdX[N], kRhoAtOneLoss);
    Show(SWROUT, SwrFromReflection(rho));
    Show(PWLOSS, TotalLoss(ml, rho));
}

// Power at the load (Pout), line voltage (VOLT) and current (AMPS) from the
// figures LineLoss has just shown; each figure is read back as shown.
void VARNOK::CalcVolts() {
    const double p = Num(PWR);
    const double s = Num(SWROUT);
    const double r0 = Num(Z0);
    Show(Pout, PowerOut(p, Num(PWLOSS)));
    Show(VOLT, LineVolts(s, r0, Num(Pout)));
    Show(AMPS, LineAmps(Num(VOLT), r0));
}

// The user leaves LAMDA: its wavelengths become feet in LENGTH. A calculator
// frequency that reads 0 becomes 1 MHz first.
void VARNOK::LAMDA_LostFocus() {
    Command([&] {
        if (Num(FRQ1) == 0) SetText(FRQ1, "1");
        Show(LENGTH, LengthFromWavelengths(Num(LAMDA), Num(VF), Num(FRQ1)));
    });
}

// CALC Z OUT: from Z IN to Z OUT, then the SWR at both ends, loss, power,
// voltage and current of the calculator's point.
void VARNOK::Command4_Click() {
    Command([&] {
        if (FRQ1->text().isEmpty()) return;
        CZTI();
        g_.PtLdR[kCalcSlot] = Num(LDRF);
        g_.PtLdX[kCalcSlot] = Num(LDXF);
        Show(SWRIN, FICALC(Num(LNZ), Num(ZINR), Num(ZINX)));
        Show(SWROUT, FICALC(Num(Z0), g_.PtLdR[kCalcSlot], g_.PtLdX[kCalcSlot]));
        g_.PtSWR[kCalcSlot] = Num(SWROUT);
        g_.PtFrq[kCalcSlot] = Num(FRQ1);
        LineLoss(kCalcSlot);
        CalcVolts();
    });
}

// CALC Z IN: from Z OUT to Z IN by the line input impedance, then the same
// figures as CALC Z OUT. Sets FeedVF and FeedLossFrq; a loss frequency below
// 1 MHz is taken as the working frequency for the attenuation.
void VARNOK::Command5_Click() {
    Command([&] {
        double vf = Num(VF);
        g_.FeedVF = StateValue::Number(vf);
        const double f = Num(FRQ1);
        if (f == 0) return;
        double lossMhz = Num(FRLOSS);
        g_.FeedLossFrq = StateValue::Number(lossMhz);
        if (vf == 0) {
            vf = kVfWhenZero;
            g_.FeedVF = StateValue::Number(vf);
        }
        const double n = ElectricalLength(Num(LENGTH), f, vf);
        g_.PtLamda[kCalcSlot] = n;
        if (lossMhz < 1) {
            lossMhz = f;
            g_.FeedLossFrq = StateValue::Number(lossMhz);
        }
        const double alphaL = Attenuation(f, lossMhz, Num(LOSS), Num(LENGTH));
        const Complex gammaL = CMake(alphaL, n * (kPi * 2));

        const double zx =
            LineReactiveZ0(f, lossMhz, Num(LOSS), Num(LENGTH), vf, Num(Z0), ZxForm::Sweep);
        Show(ZX01, zx);
        Show(LAMDA, g_.PtLamda[kCalcSlot]);

        const Complex zc = CMake(Num(Z0), zx);
        const Complex zl = CMake(Num(LDRF), Num(LDXF));
        const Complex zin = LineZin(zl, zc, gammaL);
        Show(ZINR, RoundHalfUp(zin.Re, 1));
        Show(ZINX, RoundHalfUp(zin.Im, 1));

        g_.PtLdR[kCalcSlot] = Num(LDRF);
        g_.PtLdX[kCalcSlot] = Num(LDXF);
        Show(SWRIN, FICALC(Num(LNZ), Num(ZINR), Num(ZINX)));
        Show(SWROUT, FICALC(Num(Z0), g_.PtLdR[kCalcSlot], g_.PtLdX[kCalcSlot]));
        g_.PtSWR[kCalcSlot] = Num(SWROUT);
        g_.PtFrq[kCalcSlot] = f;
        LineLoss(kCalcSlot);
        CalcVolts();
    });
}
