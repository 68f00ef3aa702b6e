#include "ui/project.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numtext.h"

namespace varnok {

ProjectBoxes::ProjectBoxes(Global &g, const Boxes &boxes) : g_(g), b_(boxes) {
    QObject::connect(b_.DESC, &QLineEdit::textChanged, b_.DESC, [this] { DESC_Change(); });
    QObject::connect(b_.BAND, &QLineEdit::textChanged, b_.BAND, [this] { BAND_Change(); });
    for (const BandBinding &entry : kBandBoxes) {
        QLineEdit *box = b_.*entry.box;
        QObject::connect(box, &QLineEdit::textChanged, box,
                         [this, &entry] { BandEntry_Change(entry); });
    }
}

int ProjectBoxes::BandIndex() const {
    return RoundIndex(Num(b_.BAND), kBandSlots - 1);
}

void ProjectBoxes::FillBandBoxes(int b) {
    b = std::clamp(b, 0, kBandSlots - 1);
    g_.BandLoading = 1;
    for (const BandBinding &entry : kBandBoxes)
        SetText(b_.*entry.box, (g_.*entry.column)[b].BoxText());
    g_.BandLoading = 0;
}

void ProjectBoxes::RefillBoxes() {
    SetText(b_.BAND, g_.CurBand.BoxText());
    RefillFromBand();
}

void ProjectBoxes::RefillFromBand() {
    // Each band box stores what it is given into the band it shows.
    const int b = BandIndex();
    for (const BandBinding &entry : kBandBoxes)
        SetText(b_.*entry.box, (g_.*entry.column)[b].BoxText());
    SetText(b_.DESC, g_.DescText.BoxText());
    // The feedline boxes, then the colour (whose change handler repaints the
    // swatch); the band number was shown first.
    for (const CellBinding &line : kLineBoxes)
        if (line.box != &Boxes::BAND)
            SetText(b_.*line.box, ShownText(g_.*line.cell, line.measure, unit_));
}

void ProjectBoxes::StoreLineBoxes() {
    for (const CellBinding &line : kLineBoxes)
        g_.*line.cell =
            HeldCell((b_.*line.box)->text().toStdString(), g_.*line.cell, line.measure, unit_);
}

void ProjectBoxes::SetUnit(LengthUnit unit) {
    if (unit == unit_) return;
    const LengthUnit old = std::exchange(unit_, unit);
    for (const CellBinding &line : kLineBoxes) {
        if (line.measure == Measure::Plain) continue;
        QLineEdit *box = b_.*line.box;
        // What the box stands for in the old unit, shown in the new one.
        const StateValue held =
            HeldCell(box->text().toStdString(), g_.*line.cell, line.measure, old);
        SetText(box, ShownText(held, line.measure, unit));
    }
}

double ProjectBoxes::Held(QLineEdit *Boxes::*box) const {
    const QLineEdit *shown = b_.*box;
    for (const CellBinding &line : kLineBoxes)
        if (line.box == box)
            return HeldCell(shown->text().toStdString(), g_.*line.cell, line.measure, unit_)
                .ToNumber();
    return Num(shown);
}

FeedlineValues ProjectBoxes::LineValues() const {
    FeedlineValues values;
    for (std::size_t k = 0; k < kLineBoxes.size(); ++k)
        values[k] = HeldCell((b_.*kLineBoxes[k].box)->text().toStdString(), g_.*kLineBoxes[k].cell,
                             kLineBoxes[k].measure, unit_);
    return values;
}

void ProjectBoxes::DESC_Change() {
    g_.DescText = StateValue::Text(b_.DESC->text().toStdString());
}

void ProjectBoxes::BandEntry_Change(const BandBinding &entry) {
    if (g_.BandLoading == 1) return;
    (g_.*entry.column)[BandIndex()] = StateValue::Text((b_.*entry.box)->text().toStdString());
}

void ProjectBoxes::BAND_Change() {
    if (Num(b_.BAND) > kLastBand) SetText(b_.BAND, "10"); // runs BAND_Change again, nested
    double n = Num(b_.BAND);
    if (std::nearbyint(n) < 0) n = 0; // below the table: taken as 0
    if (n == 0) n = 1;
    FillBandBoxes(RoundIndex(n, kBandSlots - 1));
}

} // namespace varnok
