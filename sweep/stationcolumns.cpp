#include "sweep/stationcolumns.h"

#include "sweep/sweepcharts.h"

namespace varnok {

namespace {

const QString kNone = QStringLiteral("\u2014");

QString Range(const std::optional<FigureRange> &r, double scale, int decimals) {
    if (!r) return kNone;
    const QString lo = Fixed(r->min * scale, decimals), hi = Fixed(r->max * scale, decimals);
    return lo == hi ? lo : lo + QStringLiteral(" \u2013 ") + hi;
}

QString At(const std::optional<AtFrequency> &h, const char *unit, int decimals) {
    if (!h) return kNone;
    return QStringLiteral("%1 %2 at %3 MHz").arg(Fixed(h->value, decimals), unit, Mhz(h->mhz));
}

} // namespace

QStringList StationTableHeader() {
    return {QStringLiteral("Tuner matches"),
            QStringLiteral("Tuner loss (dB)"),
            QStringLiteral("Tuner and line loss (dB)"),
            QStringLiteral("Efficiency (%)"),
            QStringLiteral("Highest capacitor V peak"),
            QStringLiteral("Highest coil I RMS")};
}

QStringList StationTableRow(const StationSummary &s) {
    QString matches;
    if (s.points == 0)
        matches = kNone;
    else if (s.MatchedWholeBand())
        matches = QStringLiteral("whole band");
    else
        matches = QStringLiteral("no: %1 of %2 points").arg(s.unmatched).arg(s.points);
    return {matches,
            s.hasLossFigure ? Range(s.tunerLossDb, 1, 2) : QStringLiteral("not known"),
            Range(s.totalLossDb, 1, 2),
            Range(s.efficiency, 100, 1),
            At(s.highestCapPeakVolts, "V", 0),
            At(s.highestCoilRmsAmps, "A", 2)};
}

QString StationTableWhy(const StationSummary &s) {
    if (s.unmatched == 0) return {};
    return QStringLiteral("Not matched from %1 MHz on: %2")
        .arg(Mhz(s.firstUnmatchedMhz), QString::fromStdString(s.firstWhy));
}

} // namespace varnok
