#include "sweep/sweepdata.h"

#include "core/numtext.h"
#include "ui/boxes.h"

namespace varnok {

namespace {
bool Same(const Complex &a, const Complex &b) {
    return a.Re == b.Re && a.Im == b.Im;
}
} // namespace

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

std::string LossNote(const ExactFeedline &line) {
    if (line.table) return "loss from the table: " + line.table->name;
    if (line.lossDb100 == 0) return "no loss (DB/100 is 0)";
    return "loss " + BoxForm(line.lossDb100) + " dB/100 ft at " + BoxForm(line.lossMhz) +
           " MHz as typed, scaled with the square root of frequency";
}

std::string FeedlineNote(const SweepInputs &in) {
    const ExactFeedline &l = in.line;
    std::string text = "Feedline: ";
    if (l.table) text += l.table->name + " (";
    text += "ZR " + BoxForm(l.r0) + " ohm, VF " + BoxForm(l.vf);
    if (l.table) text += ")";
    text += ", " + BoxForm(l.lengthFeet) + " ft, " + LossNote(l) + "; source " +
            BoxForm(in.sourceOhms) + " ohm, " + BoxForm(in.watts) + " W";
    return text;
}

SweepInputs ReadSweepInputs(const Global &g, const Boxes &boxes,
                            std::shared_ptr<const Feedline> tableLine) {
    SweepInputs in;
    in.line = {Num(boxes.Z0), Num(boxes.LENGTH), Num(boxes.VF), Num(boxes.LOSS), Num(boxes.FRLOSS)};
    in.line.table = std::move(tableLine);
    in.sourceOhms = Num(boxes.LNZ);
    in.watts = Num(boxes.PWR);
    in.description = g.DescText.BoxText();
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        const double start = g.BandFrq[b].ToNumber();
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
    const bool sameLine = !first_ && SameLine(inputs, inputs_);
    bool changed = first_ || !sameLine || inputs.description != inputs_.description ||
                   inputs.bands.size() != inputs_.bands.size() ||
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
            changed = changed || kept->measured != place;
            kept->measured = place;
            bands.push_back(std::move(*kept));
            continue;
        }
        changed = true;
        const std::vector<MeasuredPoint> &pts = *m.points;
        SweptBand s;
        s.input.number = 0;
        if (!pts.empty())
            s.input.ends = {pts.front().mhz,
                            pts.back().mhz,
                            {pts.front().r, pts.front().x},
                            {pts.back().r, pts.back().x}};
        s.points = MeasuredSweep(pts, inputs.line, inputs.sourceOhms, inputs.watts);
        s.summary = SummariseBand(s.points);
        s.measured = place;
        s.measuredId = m.id;
        s.name = m.name;
        bands.push_back(std::move(s));
    }
    first_ = false;
    inputs_ = inputs;
    bands_ = std::move(bands);
    return changed;
}

} // namespace varnok
