#include "calc/calcpanel.h"

#include <QPushButton>

#include "core/numtext.h"
#include "linemath/complexmath.h"
#include "linemath/feedline.h"
#include "linemath/transmissionline.h"
#include "ui/commands.h"
#include "ui/linefigures.h"
#include "ui/toolkit.h"

namespace varnok {

namespace {

constexpr int kCalcSlot = 11; // the calculator's point in the sweep point arrays

// The boxes each command reads, by the part they play (a reason without
// result names the one at fault).
constexpr Input kZOutInputs[] = {
    {Culprit::Frequency, &Boxes::FRQ1}, {Culprit::Impedance, &Boxes::ZINR},
    {Culprit::None, &Boxes::ZINX},      {Culprit::LineImpedance, &Boxes::Z0},
    {Culprit::Loss, &Boxes::LOSS},      {Culprit::Loss, &Boxes::LENGTH},
    {Culprit::None, &Boxes::VF},        {Culprit::LossFrequency, &Boxes::FRLOSS},
    {Culprit::Reference, &Boxes::LNZ},  {Culprit::Power, &Boxes::PWR},
};
constexpr Input kZInInputs[] = {
    {Culprit::Frequency, &Boxes::FRQ1}, {Culprit::Impedance, &Boxes::LDRF},
    {Culprit::None, &Boxes::LDXF},      {Culprit::LineImpedance, &Boxes::Z0},
    {Culprit::Loss, &Boxes::LOSS},      {Culprit::Loss, &Boxes::LENGTH},
    {Culprit::None, &Boxes::VF},        {Culprit::LossFrequency, &Boxes::FRLOSS},
    {Culprit::Reference, &Boxes::LNZ},  {Culprit::Power, &Boxes::PWR},
};
constexpr Input kLamdaInputs[] = {
    {Culprit::None, &Boxes::LAMDA},
    {Culprit::None, &Boxes::VF},
    {Culprit::Frequency, &Boxes::FRQ1},
};

} // namespace

CalcPanel::CalcPanel(QWidget *client, ProjectBoxes &project, Commands &commands)
    : project_(project), g_(project.State()), b_(project.Box()), commands_(commands) {
    Command4 = MakeButton(client, "Command4", "CALC Z OUT", Twips(3860, 7080, 1200, 375));
    Command5 = MakeButton(client, "Command5", "CALC Z IN", Twips(8540, 7080, 1200, 375));
    commands.OnClick(Command4, [this] { Command4_Click(); });
    commands.OnClick(Command5, [this] { Command5_Click(); });
    // Only a length the user gave: passing through LAMDA on the way elsewhere
    // must not turn its empty or program-written text into a new LENGTH.
    OnEditedAndLeft(b_.LAMDA, [this, &commands] { commands.Run([this] { LAMDA_LostFocus(); }); });
}

// Z IN (ZINR, ZINX) at the transmitter end to Z OUT (LDRF, LDXF) at the load,
// at the frequency in FRQ1. Also shows the electrical length (LAMDA, full
// precision) and ZX (ZX01), and sets FeedVF and PtLamda(11).
void CalcPanel::CZTI() {
    double vf = Num(b_.VF);
    if (vf == 0) vf = kVfWhenZero;
    g_.FeedVF = StateValue::Number(vf);

    const double f = Num(b_.FRQ1);
    const double n = ElectricalLength(Length(), f, vf);
    g_.PtLamda[kCalcSlot] = n;
    Show(b_.LAMDA, n);

    const double alphaL = Attenuation(f, Num(b_.FRLOSS), Loss(), Length());
    const Complex gammaL = CMake(alphaL, n * (2 * kPi));

    const double zx =
        LineReactiveZ0(f, Num(b_.FRLOSS), Loss(), Length(), vf, Num(b_.Z0), ZxForm::Calculator);
    Show(b_.ZX01, zx);

    const Complex zc = CMake(Num(b_.Z0), zx);
    const Complex zin = CMake(Num(b_.ZINR), Num(b_.ZINX));
    CheckInput(zin.Re);
    const Complex zl = LineZload(zin, zc, gammaL);
    const double r = RoundHalfUp(zl.Re, 1);
    CheckLoad(r); // a Z IN that no passive antenna on this line gives
    Show(b_.LDRF, r);
    Show(b_.LDXF, RoundHalfUp(zl.Im, 1));
}

// SWR of ZINR1 + j·ZINX1 against the resistance LNZ1, rounded to tenths.
double CalcPanel::FICALC(double LNZ1, double ZINR1, double ZINX1) {
    return Swr(LNZ1, ZINR1, ZINX1);
}

// SWR at the load (SWROUT) and total line loss in dB (PWLOSS) of sweep point N.
void CalcPanel::LineLoss(int N) {
    ShowLineLoss(project_, N);
}

// Power at the load (Pout), line voltage (VOLT) and current (AMPS) from the
// figures LineLoss has just shown.
void CalcPanel::CalcVolts() {
    ShowLineVolts(b_);
}

void CalcPanel::ExactNote(double mhz, double loadR, double loadX) {
    NoteExactLine(project_, commands_, mhz, loadR, loadX);
}

// The user leaves LAMDA after changing it: its wavelengths become feet in LENGTH
// (metres when the window shows metres). A calculator frequency that reads 0
// becomes 1 MHz first.
void CalcPanel::LAMDA_LostFocus() {
    commands_.Reads(b_, kLamdaInputs);
    if (Num(b_.FRQ1) == 0) SetText(b_.FRQ1, "1");
    const double feet = LengthFromWavelengths(Num(b_.LAMDA), Num(b_.VF), Num(b_.FRQ1));
    Show(b_.LENGTH, ToUnit(feet, Measure::Length, project_.Unit()));
}

// CALC Z OUT: from Z IN to Z OUT, then the SWR at both ends, loss, power,
// voltage and current of the calculator's point.
void CalcPanel::Command4_Click() {
    if (b_.FRQ1->text().isEmpty()) return;
    commands_.Reads(b_, kZOutInputs);
    commands_.Writes({b_.LAMDA, b_.ZX01, b_.LDRF, b_.LDXF, b_.SWRIN, b_.SWROUT, b_.PWLOSS, b_.Pout,
                      b_.VOLT, b_.AMPS});
    CZTI();
    g_.PtLdR[kCalcSlot] = Num(b_.LDRF);
    g_.PtLdX[kCalcSlot] = Num(b_.LDXF);
    Show(b_.SWRIN, FICALC(Num(b_.LNZ), Num(b_.ZINR), Num(b_.ZINX)));
    Show(b_.SWROUT, FICALC(Num(b_.Z0), g_.PtLdR[kCalcSlot], g_.PtLdX[kCalcSlot]));
    g_.PtSWR[kCalcSlot] = Num(b_.SWROUT);
    g_.PtFrq[kCalcSlot] = Num(b_.FRQ1);
    LineLoss(kCalcSlot);
    CalcVolts();
    ExactNote(g_.PtFrq[kCalcSlot], g_.PtLdR[kCalcSlot], g_.PtLdX[kCalcSlot]);
}

// CALC Z IN: from Z OUT to Z IN by the line input impedance, then the same
// figures as CALC Z OUT. Sets FeedVF and FeedLossFrq; a loss frequency below
// 1 MHz is taken as the working frequency for the attenuation.
void CalcPanel::Command5_Click() {
    double vf = Num(b_.VF);
    g_.FeedVF = StateValue::Number(vf);
    const double f = Num(b_.FRQ1);
    if (f == 0) return;
    commands_.Reads(b_, kZInInputs);
    commands_.Writes({b_.ZX01, b_.LAMDA, b_.ZINR, b_.ZINX, b_.SWRIN, b_.SWROUT, b_.PWLOSS, b_.Pout,
                      b_.VOLT, b_.AMPS});
    double lossMhz = Num(b_.FRLOSS);
    g_.FeedLossFrq = StateValue::Number(lossMhz);
    if (vf == 0) {
        vf = kVfWhenZero;
        g_.FeedVF = StateValue::Number(vf);
    }
    const double n = ElectricalLength(Length(), f, vf);
    g_.PtLamda[kCalcSlot] = n;
    if (lossMhz < 1) {
        lossMhz = f;
        g_.FeedLossFrq = StateValue::Number(lossMhz);
    }
    const double alphaL = Attenuation(f, lossMhz, Loss(), Length());
    const Complex gammaL = CMake(alphaL, n * (kPi * 2));

    const double zx = LineReactiveZ0(f, lossMhz, Loss(), Length(), vf, Num(b_.Z0), ZxForm::Sweep);
    Show(b_.ZX01, zx);
    Show(b_.LAMDA, g_.PtLamda[kCalcSlot]);

    const Complex zc = CMake(Num(b_.Z0), zx);
    const Complex zl = CMake(Num(b_.LDRF), Num(b_.LDXF));
    CheckLoad(zl.Re);
    const Complex zin = LineZin(zl, zc, gammaL);
    const double r = RoundHalfUp(zin.Re, 1);
    CheckInput(r);
    Show(b_.ZINR, r);
    Show(b_.ZINX, RoundHalfUp(zin.Im, 1));

    g_.PtLdR[kCalcSlot] = Num(b_.LDRF);
    g_.PtLdX[kCalcSlot] = Num(b_.LDXF);
    Show(b_.SWRIN, FICALC(Num(b_.LNZ), Num(b_.ZINR), Num(b_.ZINX)));
    Show(b_.SWROUT, FICALC(Num(b_.Z0), g_.PtLdR[kCalcSlot], g_.PtLdX[kCalcSlot]));
    g_.PtSWR[kCalcSlot] = Num(b_.SWROUT);
    g_.PtFrq[kCalcSlot] = f;
    LineLoss(kCalcSlot);
    CalcVolts();
    ExactNote(f, g_.PtLdR[kCalcSlot], g_.PtLdX[kCalcSlot]);
}

} // namespace varnok
