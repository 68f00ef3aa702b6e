/*
 * Reads the project's boxes into sweep inputs and keeps SweepResults in step with them. Update
 * compares new inputs with the last ones through SameLine and SameBand. It moves over every band
 * and measurement it can keep and sweeps the rest. A large measurement in background mode becomes
 * a job whose result comes back through Deliver. Deliver takes it only while the line still
 * matches and the measurement is still marked sweeping.
 */
#include "sweep/sweepdata.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/numtext.h"
#include "ui/project.h"

#include <algorithm>

namespace varnok {

namespace {
// Exact equality of both parts, with no tolerance, so any difference in a load's reading counts as
// a new band.
bool Same(const Complex &a, const Complex &b) {
    return a.Re == b.Re && a.Im == b.Im;
}
} // namespace

// Unit and description are left out: they change only texts, so Update keeps the swept points when
// only they differ, though it still reports a change.
bool SameLine(const SweepInputs &a, const SweepInputs &b) {
    const ExactFeedline &p = a.line, &q = b.line;
    return p.r0 == q.r0 && p.lengthFeet == q.lengthFeet && p.vf == q.vf &&
           p.lossDb100 == q.lossDb100 && p.lossMhz == q.lossMhz && p.table == q.table &&
           a.sourceOhms == b.sourceOhms &&
           a.watts == b.watts;
}

bool SameBand(const SweepBandInput &a, const SweepBandInput &b) {
    return a.number == b.number && a.ends.startMhz == b.ends.startMhz &&
           a.ends.endMhz == b.ends.endMhz && Same(a.ends.loadStart, b.ends.loadStart) &&
           Same(a.ends.loadEnd, b.ends.loadEnd);
}

std::string FeedlineNote(const SweepInputs &in) {
    return FeedlineNote(in.line, in.sourceOhms, in.watts, in.unit);
}

namespace {

// A measurement as a band: its first and last points as the ends.
SweptBand MeasuredAsBand(const MeasuredSweepJob &job) {
    // job.points must hold a vector.
    const std::vector<MeasuredPoint> &pts = *job.points;
    SweptBand s;
    s.input.number = 0;
    // With no points the ends keep their defaults; band number 0 marks the band as a measurement.
    if (!pts.empty())
        s.input.ends = {pts.front().mhz,
                        pts.back().mhz,
                        {pts.front().r, pts.front().x},
                        {pts.back().r, pts.back().x}};
    s.measuredId = job.id;
    return s;
}
} // namespace

SweptBand SweepMeasured(const MeasuredSweepJob &job) {
    const std::vector<MeasuredPoint> &pts = *job.points;
    SweptBand s = MeasuredAsBand(job);
    s.points = MeasuredSweep(pts, job.line.line, job.line.sourceOhms, job.line.watts);
    s.summary = SummariseBand(s.points);
    return s;
}

std::optional<PointRun> SweptBand::RunOf(int i) const {
    for (const PointRun &run : Runs())
        if (i >= 0 && static_cast<std::size_t>(i) >= run.first &&
            static_cast<std::size_t>(i) < run.last)
            return run;
    return std::nullopt;
}

bool SweepResults::Deliver(const MeasuredSweepJob &job, SweptBand band) {
    // Before any Update, or once line, source or power moved on, the result belongs to another
    // line and is refused.
    if (first_ || !SameLine(job.line, inputs_)) return false;
    for (SweptBand &old : bands_)
        if (old.measuredId == job.id && old.sweeping) {
            // SweepMeasured fills only the ends, points and summary; the place, name, modelled
            // flag and runs that Update set on the placeholder are carried over.
            band.measured = old.measured;
            band.name = std::move(old.name);
            band.modelled = old.modelled;
            band.runs = std::move(old.runs);
            old = std::move(band);
            return true;
        }
    return false;
}

bool SweepResults::Sweeping() const {
    return std::any_of(bands_.begin(), bands_.end(), [](const SweptBand &b) { return b.sweeping; });
}

SweepInputs ReadSweepInputs(const ProjectBoxes &project) {
    const Global &g = project.State();
    const Boxes &boxes = project.Box();
    SweepInputs in;
    in.line = {Num(boxes.Z0), project.Held(&Boxes::LENGTH), Num(boxes.VF),
               project.Held(&Boxes::LOSS), Num(boxes.FRLOSS)};
    in.unit = project.Unit();
    in.line.table = project.TableLine();
    in.sourceOhms = Num(boxes.LNZ);
    in.watts = Num(boxes.PWR);
    in.description = g.DescText.BoxText();
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        const double start = g.BandFrq[b].ToNumber();
        // The band's number b is kept, so a table with only band 3 yields one input numbered 3.
        if (start == 0) continue;
        in.bands.push_back({b,
                            {start,
                             g.BandFrqEnd[b].ToNumber(),
                             {g.BandLdR[b].ToNumber(), g.BandLdX[b].ToNumber()},
                             {g.BandLdREnd[b].ToNumber(), g.BandLdXEnd[b].ToNumber()}}});
    }
    return in;
}

bool SweepResults::Update(const SweepInputs &inputs) {
    // On the first call nothing is kept, since inputs_ holds no sweep yet.
    const bool sameLine = !first_ && SameLine(inputs, inputs_);
    // Equal counts may still hide edited bands; the loops below set changed for those.
    bool changed = first_ || !sameLine || inputs.description != inputs_.description ||
                   inputs.unit != inputs_.unit || inputs.bands.size() != inputs_.bands.size() ||
                   inputs.measured.size() != inputs_.measured.size();
    std::vector<SweptBand> bands;
    bands.reserve(inputs.bands.size());
    for (const SweepBandInput &band : inputs.bands) {
        // The band as it was swept, if the line is the same and its entries too.
        SweptBand *kept = nullptr;
        if (sameLine)
            for (SweptBand &old : bands_)
                if (SameBand(old.input, band)) kept = &old;
        if (kept) {
            // The moved-from entry stays in bands_ and ends up in dropped_.
            bands.push_back(std::move(*kept));
            continue;
        }
        changed = true;
        SweptBand s{
            band, ExactSweep(band.ends, inputs.line, inputs.sourceOhms, inputs.watts, points_), {}};
        s.summary = SummariseBand(s.points);
        bands.push_back(std::move(s));
    }
    for (std::size_t k = 0; k < inputs.measured.size(); ++k) {
        const SweepMeasuredInput &m = inputs.measured[k];
        const int place = static_cast<int>(k) + 1;
        SweptBand *kept = nullptr;
        if (sameLine)
            for (SweptBand &old : bands_)
                if (old.measuredId == m.id) kept = &old;
        if (kept) {
            // A kept measurement whose position in the list moved counts as a change, because its
            // place number differs.
            changed = changed || kept->measured != place;
            kept->measured = place;
            bands.push_back(std::move(*kept));
            continue;
        }
        changed = true;
        MeasuredSweepJob job{m.id, {}, m.points};
        job.line.line = inputs.line;
        job.line.sourceOhms = inputs.sourceOhms;
        job.line.watts = inputs.watts;
        // With background on, 10,001 points become a job while exactly 10,000 are swept here.
        const bool later = background_ && m.points->size() > kBackgroundSweepPoints;
        SweptBand s;
        if (later) {
            // The placeholder has ends and id but no points until Deliver replaces it.
            s = MeasuredAsBand(job);
            s.sweeping = true;
            jobs_.push_back(std::move(job));
        } else {
            s = SweepMeasured(job);
        }
        s.measured = place;
        s.measuredId = m.id;
        s.name = m.name;
        s.modelled = m.modelled;
        // A model's points are split into one run per computed range, so charts never join across
        // gaps.
        if (m.modelled) s.runs = RunsInRanges(*m.points, m.computed);
        bands.push_back(std::move(s));
    }
    first_ = false;
    inputs_ = inputs;
    // The previous bands wait in dropped_ until TakeDropped, so their memory is freed where the
    // owner chooses.
    dropped_ = std::exchange(bands_, std::move(bands));
    return changed;
}

} // namespace varnok
