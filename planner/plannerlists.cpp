// The length planner's lists: the stretches where every band counted
// matches, best first, with Use and the chosen stretch's readout, and the
// rows with the check boxes that say which of them count toward "All bands".
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <cmath>

#include "core/numtext.h"
#include "planner/lengthplanner.h"
#include "ui/boxes.h"
#include "ui/project.h"
#include "ui/settings.h"

namespace varnok {

namespace {

// The settings key of a row's choice of counting.
QString CountKey(const PlanRow &row) {
    // The key is percent-encoded, so characters such as '/' in a row's key cannot open nested
    // settings groups: "a/b" is stored as "a%2Fb".
    return QStringLiteral("LengthPlanner/counts/") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(row.key)));
}

} // namespace

bool LengthPlanner::RowCounts(const PlanRow &row) const {
    // With nothing stored, table bands count and measured antennas do not, until the user toggles
    // them.
    return Settings().value(CountKey(row), row.table).toBool();
}

std::vector<bool> LengthPlanner::CountsOf(const std::vector<PlanRow> &rows) const {
    // There is one flag per row, in the order of `rows_`, which is the indexing that Counts and
    // CountingRanges expect.
    std::vector<bool> counts;
    for (const PlanRow &row : rows)
        counts.push_back(RowCounts(row));
    return counts;
}

void LengthPlanner::FillRowList() {
    // Signals are blocked so that the rebuild and the check states set below emit nothing while
    // the list is refilled.
    const QSignalBlocker quiet(rowList_);
    rowList_->clear();
    for (const PlanRow &row : rows_) {
        auto *item = new QListWidgetItem(QString::fromStdString(row.name), rowList_);
        // The rows can be checked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(RowCounts(row) ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(row.table ? QStringLiteral("A band of the band table")
                                   : QStringLiteral("An antenna of the sweep view, for comparison"));
    }
}

void LengthPlanner::CountsChanged() {
    // The picture is copied and edited, then handed back whole, so the chart and the ranges table
    // both read the same new counting set.
    PlanPicture picture = chart_->Picture();
    picture.counts = CountsOf(rows_);
    // Ranges are always recomputed from the full plan, never narrowed from the previous set.
    picture.plan.ranges = CountingRanges(picture.plan, picture.counts);
    chart_->SetPicture(std::move(picture));
    FillRanges();
}

void LengthPlanner::RowToggled(QListWidgetItem *item) {
    const int row = rowList_->row(item);
    // This ignores an item that is not in the list, or a list that is out of step with `rows_`.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // The setting is stored before CountsChanged runs, because CountsOf reads the counts back from
    // the settings.
    Settings().setValue(CountKey(rows_[row]), item->checkState() == Qt::Checked);
    CountsChanged();
}

namespace {

// The stretch's part nearest a limit and the band where it sits.
QString LimitWithBand(const PlanTight &tight, const std::vector<std::string> &names) {
    QString text = TightText(tight);
    // The band is named only when there is text and the band index is a valid index into `names`.
    if (!text.isEmpty() && tight.band >= 0 && tight.band < static_cast<int>(names.size()))
        text += QStringLiteral(", ") + QString::fromStdString(names[tight.band]);
    return text;
}

// The tuner's parts at a length as tuned for least loss, lowest to highest
// over the bands, against their ranges.
QString PartsText(const std::vector<PlanPartSpan> &parts) {
    QStringList texts;
    for (const PlanPartSpan &p : parts) {
        // A coil is in µH; a part of any other kind is in pF.
        const QString unit = QString::fromUtf8(p.kind == PartKind::Coil ? " µH" : " pF");
        // Each part shows its role, the span it covers over the bands, and its full range, all to
        // three significant digits.
        texts << QStringLiteral("%1 %2–%3%4 of %5–%6")
                     .arg(QString::fromUtf8(p.role), QString::number(p.lowest, 'g', 3),
                          QString::number(p.highest, 'g', 3), unit, QString::number(p.min, 'g', 3),
                          QString::number(p.max, 'g', 3));
    }
    return texts.join(QStringLiteral("; "));
}

} // namespace

void LengthPlanner::FillRanges() {
    const PlanPicture &picture = chart_->Picture();
    const std::vector<PlanRange> &list = picture.plan.ranges;
    ranges_->setRowCount(static_cast<int>(list.size()));
    const QString u = QString::fromUtf8(UnitSymbol(picture.unit));
    // The headers are rebuilt on every fill so that a change of unit shows in them.
    ranges_->setHorizontalHeaderLabels({"From (" + u + ")", "To (" + u + ")",
                                        "Best length (" + u + ")", "Worst band there",
                                        "Its total loss (dB)", "LENGTH", "Width (" + u + ")",
                                        "To the nearest unmatched (" + u + ")",
                                        "Room to the tuner's limits", "The tuner's parts there"});
    const double here = picture.currentFeet;
    // The current length counts as inside a stretch up to half a scan step past either end. With a
    // 0.5 ft step and a stretch from 20 to 30 ft, any length from 19.75 to 30.25 ft is marked
    // "here".
    const double half = inputs_.stepFeet / 2;
    for (int r = 0; r < static_cast<int>(list.size()); ++r) {
        const PlanRange &range = list[r];
        const bool holds = here >= range.fromFeet - half && here <= range.toFeet + half;
        // A worst band past the end of the names leaves the cell blank.
        const QString band = range.worstBand < static_cast<int>(picture.bandNames.size())
                                 ? QString::fromStdString(picture.bandNames[range.worstBand])
                                 : QString();
        const QStringList cells = {LengthNumber(range.fromFeet, picture.unit),
                                   LengthNumber(range.toFeet, picture.unit),
                                   LengthNumber(range.bestFeet, picture.unit),
                                   band,
                                   QString::number(range.worstLossDb, 'f', 2),
                                   holds ? QStringLiteral("here") : QString(),
                                   LengthNumber(range.toFeet - range.fromFeet, picture.unit),
                                   LengthNumber(range.roomFeet, picture.unit),
                                   LimitWithBand(range.tight, picture.bandNames),
                                   PartsText(PlanPartsAt(inputs_, range.bestFeet))};
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem *item = ranges_->item(r, c);
            // Existing items are reused and only new cells get one. Bold and colour are set on
            // every pass, so a row that stops holding loses them.
            if (!item) ranges_->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
            QFont font = item->font();
            font.setBold(holds);
            item->setFont(font);
            item->setForeground(holds ? QBrush(kLengthMark) : QBrush());
        }
    }
    // Use is enabled only while there is at least one stretch.
    use_->setEnabled(!list.empty());
}

void LengthPlanner::UseLength(double feet) {
    if (!std::isfinite(feet)) return;
    if (!sectionMain_) {
        // Another section of the chain: its length, to the thousandth of a foot.
        if (UseSectionLength) UseSectionLength(sectionElement_, std::round(feet * 1000) / 1000);
        return;
    }
    // The length to the thousandth of a foot (or of a metre), as a user would type it.
    const double shown = ToUnit(feet, Measure::Length, project_.Unit());
    project_.TypeIn({{&Boxes::LENGTH, BoxForm(std::round(shown * 1000) / 1000)}});
}

void LengthPlanner::ReadChosen(int row) {
    const PlanPicture &picture = chart_->Picture();
    const std::vector<PlanRange> &list = picture.plan.ranges;
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    // The readout describes the length that NearestLength picks for the stretch's best length.
    const int k = picture.plan.NearestLength(list[row].bestFeet);
    readout_->setText(QStringLiteral("Best length of the stretch from %1 to %2: ")
                          .arg(LengthText(list[row].fromFeet, picture.unit),
                               LengthText(list[row].toFeet, picture.unit)) +
                      CellText(picture, -1, k));
}

bool LengthPlanner::UseChosen() {
    const std::vector<PlanRange> &list = Plan().ranges;
    // This returns false only when there is no stretch. With no valid current row, the first
    // stretch is used.
    if (list.empty()) return false;
    const int row = ranges_->currentRow();
    UseLength(list[row >= 0 && row < static_cast<int>(list.size()) ? row : 0].bestFeet);
    return true;
}

} // namespace varnok
