#include "ui/linefigures.h"

#include <cmath>
#include <string>

#include "core/noresult.h"
#include "core/numtext.h"
#include "linemath/exactline.h"
#include "linemath/feedline.h"
#include "linemath/transmissionline.h"
#include "ui/commands.h"
#include "ui/toolkit.h"

namespace varnok {

// SWR at the load (SWROUT) and total line loss in dB (PWLOSS) of sweep point N.
void ShowLineLoss(const ProjectBoxes &project, int N) {
    const Global &g = project.State();
    const Boxes &b = project.Box();
    if (N < 0 || N >= kPointSlots) throw NoResult{"there is no sweep point " + std::to_string(N)};
    const double r0 = Num(b.Z0);
    CheckLineImpedance(r0);
    const double ml = MatchedLoss(g.PtFrq[N], Num(b.FRLOSS), project.Held(&Boxes::LOSS),
                                  project.Held(&Boxes::LENGTH));
    const double rho = Reflection(r0, g.PtLdR[N], g.PtLdX[N], kRhoAtOneLoss);
    Show(b.SWROUT, SwrFromReflection(rho));
    Show(b.PWLOSS, TotalLoss(ml, rho));
}

// Power at the load (Pout), line voltage (VOLT) and current (AMPS) from the
// figures ShowLineLoss has just shown; each figure is read back as shown.
void ShowLineVolts(const Boxes &b) {
    const double p = Num(b.PWR);
    const double s = Num(b.SWROUT);
    const double r0 = Num(b.Z0);
    Show(b.Pout, PowerOut(p, Num(b.PWLOSS)));
    Show(b.VOLT, LineVolts(s, r0, Num(b.Pout)));
    Show(b.AMPS, LineAmps(Num(b.VOLT), r0));
}

void NoteExactLine(const ProjectBoxes &project, Commands &commands, double mhz, double loadR,
                   double loadX) {
    const Boxes &b = project.Box();
    ExactFeedline line{Num(b.Z0), project.Held(&Boxes::LENGTH), Num(b.VF),
                       project.Held(&Boxes::LOSS), Num(b.FRLOSS)};
    line.table = project.TableLine();
    const ExactPoint p =
        ExactLinePoint(GuardedFeedline(line, mhz), mhz, {loadR, loadX}, Num(b.LNZ), Num(b.PWR));
    if (!p.Ok() || !p.totalLossDb) return;
    // The differences the note is for: 0.1 dB of loss, 1 % of power, voltage
    // or current, beyond what the boxes' own rounding gives. LOSS is shown to
    // tenths of a dB, and PW OUT follows from it (half a tenth of a dB is
    // 1.16 % of power, 0.58 % of voltage and current); PW OUT is shown to
    // tenths of a watt, VOLTS to whole volts, AMPS cut to tenths.
    constexpr double kLossDb = 0.1, kShare = 0.01, kHalfTenthDb = 0.05;
    const double powerShare = std::pow(10, kHalfTenthDb / 10) - 1;
    const double rootShare = std::pow(10, kHalfTenthDb / 20) - 1;
    const auto off = [](double shown, double exact, double share, double step) {
        return std::fabs(shown - exact) > share * std::fabs(exact) + step;
    };
    // VOLTS and AMPS are the crest of the standing wave at the power that
    // reaches the antenna (√(SWR·R0·PW OUT)); they are compared with the
    // exact highest voltage and current taken at that power, so that the
    // loss on the way to the input end, which the boxes never claimed, is no
    // difference. The note gives the exact figures at PW IN: the line's rating.
    const double atLoad = p.wattsIn > 0 ? std::sqrt(p.wattsLoad / p.wattsIn) : 0;
    if (!(off(Num(b.PWLOSS), *p.totalLossDb, 0, kLossDb + kHalfTenthDb) ||
          off(Num(b.Pout), p.wattsLoad, kShare + powerShare, 0.05) ||
          off(Num(b.VOLT), p.volts.rms * atLoad, kShare + rootShare, 0.5) ||
          off(Num(b.AMPS), p.amps.rms * atLoad, kShare + rootShare, 0.1)))
        return;
    commands.Note(QStringLiteral("exact line model: %1 dB, %2 W, %3 V RMS, %4 A RMS maximum%5 "
                                  "\u2014 View > Sweep view")
                       .arg(QString::number(*p.totalLossDb, 'f', 2),
                            QString::number(p.wattsLoad, 'f', 1),
                            QString::number(p.volts.rms, 'f', 0),
                            p.amps.rms < 0.01 ? QString::number(p.amps.rms, 'g', 3)
                                              : QString::number(p.amps.rms, 'f', 2),
                            line.table ? QStringLiteral(", loss from the table") : QString()));
}
} // namespace varnok
