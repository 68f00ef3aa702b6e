/*
 * Turns a station summary, or one station point, into text for the sweep view's band table and its
 * hover readout. The header lists six columns in the same order as each row that StationTableRow
 * builds. Two helpers render a range or a highest value with its frequency, and both fall back to
 * an em dash when the figure is absent.
 */
#include "sweep/stationcolumns.h"

#include "sweep/sweepcharts.h"
#include "ui/ratingtext.h"

namespace varnok {

namespace {

const QString kNone = QStringLiteral("\u2014");

QString Range(const std::optional<FigureRange> &r, double scale, int decimals) {
    if (!r) return kNone;
    const QString lo = Fixed(r->min * scale, decimals), hi = Fixed(r->max * scale, decimals);
    // Equal ends after rounding collapse to one number. With 2 decimals, 1.231 to 1.234 reads
    // "1.23", while 1.23 to 1.26 reads "1.23 – 1.26".
    return lo == hi ? lo : lo + QStringLiteral(" \u2013 ") + hi;
}

QString At(const std::optional<AtFrequency> &h, const char *unit, int decimals, bool over) {
    if (!h) return kNone;
    // The text is the value, the unit and the frequency, plus ", above a rating" when `over` is
    // set.
    return QStringLiteral("%1 %2 at %3 MHz%4")
        .arg(Fixed(h->value, decimals), unit, Mhz(h->mhz),
             over ? QStringLiteral(", above a rating") : QString());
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
    // No points gives a dash. Otherwise the cell reads "whole band", or the unmatched count out of
    // the total, e.g. "no: 3 of 40 points".
    if (s.points == 0)
        matches = kNone;
    else if (s.MatchedWholeBand())
        matches = QStringLiteral("whole band");
    else
        matches = QStringLiteral("no: %1 of %2 points").arg(s.unmatched).arg(s.points);
    // Losses use scale 1 and 2 decimals. Efficiency is a fraction scaled to a percentage with 1
    // decimal, so 0.873 reads 87.3.
    return {matches,
            s.hasLossFigure ? Range(s.tunerLossDb, 1, 2) : QStringLiteral("not known"),
            Range(s.totalLossDb, 1, 2),
            Range(s.efficiency, 100, 1),
            At(s.highestCapPeakVolts, "V", 0, s.capOverRating),
            At(s.highestCoilRmsAmps, "A", 2, s.coilOverRating)};
}

QString StationTableWhy(const StationSummary &s) {
    // The empty string means there is no tooltip text when every point matched.
    if (s.unmatched == 0) return {};
    return QStringLiteral("Not matched from %1 MHz on: %2")
        .arg(Mhz(s.firstUnmatchedMhz), QString::fromStdString(s.firstWhy));
}

QString StationReadout(const StationPoint &p) {
    const TunerSolution &t = p.tuner;
    // An unmatched point shows only the tuner's reason, with no part values or power figures.
    if (!p.station.matched)
        return QStringLiteral("Tuner: not matched, %1").arg(QString::fromStdString(t.why));
    QStringList parts;
    // Only the first partCount entries are listed. Capacitors read in pF with peak volts, and any
    // other kind in µH with RMS amps.
    for (int k = 0; k < t.partCount; ++k) {
        const TunedPart &part = t.parts[k];
        if (part.kind == PartKind::Capacitor)
            parts << QStringLiteral("%1 %2 pF (%3 V peak%4)")
                         .arg(QString::fromUtf8(part.role), Fixed(part.value, 1),
                              Fixed(part.peakVolts, 0), OverRatingText(part));
        else
            parts << QStringLiteral("%1 %2 \u00b5H (%3 A RMS%4)")
                         .arg(QString::fromUtf8(part.role), Fixed(part.value, 2),
                              Fixed(part.rmsAmps, 2), OverRatingText(part));
    }
    // A match that needs no parts reads just "matched".
    QString s = QStringLiteral("Tuner: ") + (parts.isEmpty() ? QStringLiteral("matched") : parts.join(", "));
    s += t.hasLossFigure ? QStringLiteral("; loss %1 dB").arg(Fixed(p.station.tunerLossDb, 2))
                         : QStringLiteral("; loss not known");
    // The efficiency is stored as a fraction and shown as a percentage.
    s += QStringLiteral("; line and tuner: %1 W of %2 W reach the antenna (%3 %), %4 dB with the line")
             .arg(Fixed(p.station.wattsAntenna, 1), Fixed(p.station.wattsIn, 1),
                  Fixed(100 * p.station.efficiency, 1), Fixed(p.station.totalLossDb, 2));
    return s;
}

} // namespace varnok
