/*
 * Builds what the Tuner window answers for from the main window's boxes. The source ohms and watts
 * are always filled. Then comes one exact line point at the calculator's frequency and load, or
 * the exact sweep of the band the BAND box names. When there is nothing to tune, only the title is
 * set, saying why, and points stays empty.
 */
#include "app/tunerquestion.h"

#include "core/numtext.h"
#include "linemath/exactsweep.h"
#include "sweep/sweepdata.h"
#include "ui/project.h"

namespace varnok {

TunerQuestion AskTuner(const ProjectBoxes &project, bool atCalculator) {
    const SweepInputs in = ReadSweepInputs(project);
    const Boxes &b = project.Box();
    TunerQuestion q;
    q.sourceOhms = in.sourceOhms;
    q.watts = in.watts;
    if (atCalculator) {
        const double mhz = Num(b.FRQ1);
        // Written as a negated comparison so a NaN frequency is refused along with zero and
        // negatives.
        if (!(mhz > 0)) {
            q.title = QStringLiteral("The calculator has no frequency: write one into FRQ.");
            return q;
        }
        q.title = QStringLiteral("The calculator's load %1 + j%2 \u03a9")
                      .arg(ShownFigure(Num(b.LDRF), 1), ShownFigure(Num(b.LDXF), 1));
        q.points.push_back(ExactLinePoint(GuardedFeedline(in.line, mhz), mhz,
                                          {Num(b.LDRF), Num(b.LDXF)}, in.sourceOhms, in.watts));
        return q;
    }
    const int band = RoundIndex(Num(b.BAND), 10);
    for (const SweepBandInput &input : in.bands)
        if (input.number == band) {
            q.title = QStringLiteral("Band %1").arg(band);
            // As the sweep view sweeps it (SweepResults): the same points.
            q.points = ExactSweep(input.ends, in.line, in.sourceOhms, in.watts, kExactSweepPoints);
            return q;
        }
    // No band input carries this number.
    q.title = QStringLiteral("Band %1 has no start frequency: nothing to tune for.").arg(band);
    return q;
}

} // namespace varnok
