/*
 * Builds the sweep view's texts for the feed chain's loss element by element: the element names
 * from the resolved chain, the band table's header and cell, and a point's hover readout. `loss`
 * holds one value per point and name, point-major, so element e of point p sits at p × names + e.
 */
#include "sweep/chaincolumns.h"

#include <QStringList>

#include <cmath>

namespace varnok {

namespace {

QString Db(double v) {
    return QString::number(v, 'f', 2);
}

} // namespace

std::vector<std::string> ChainColumnNames(const SweepInputs &inputs) {
    const FeedChain chain = inputs.Resolved();
    std::vector<std::string> names;
    // No names here makes ChainTableCell a dash and ChainReadout empty.
    if (MainLineAlone(chain) && inputs.place == TunerPlace::Transmitter) return names;
    for (const ChainElement &e : chain)
        names.push_back(ChainElementName(e, "main line"));
    return names;
}

QString ChainTableHeader() {
    return QStringLiteral("Loss by element from the antenna (dB)");
}

QString ChainTableCell(const std::vector<std::string> &names, std::span<const double> loss) {
    const std::size_t k = names.size();
    if (k == 0 || loss.size() < k) return QStringLiteral("\u2014");
    QStringList parts;
    for (std::size_t e = 0; e < k; ++e) {
        double lo = NAN, hi = NAN;
        // Strides by k to visit element e at every point: with k = 2 and six values, e = 1 reads
        // 1, 3, 5.
        for (std::size_t i = e; i < loss.size(); i += k)
            if (!std::isnan(loss[i])) {
                lo = std::isnan(lo) ? loss[i] : std::min(lo, loss[i]);
                hi = std::isnan(hi) ? loss[i] : std::max(hi, loss[i]);
            }
        QString range = QStringLiteral("\u2014");
        // Compares the printed figures, so 0.601 and 0.604 both show as a single "0.60".
        if (!std::isnan(lo)) range = Db(lo) == Db(hi) ? Db(lo) : Db(lo) + QStringLiteral("\u2013") + Db(hi);
        parts << QString::fromStdString(names[e]) + " " + range;
    }
    return parts.join("; ");
}

QString ChainReadout(const std::vector<std::string> &names, std::span<const double> loss,
                     int point, const StationPoint *station) {
    const std::size_t k = names.size();
    if (k == 0 || point < 0) return {};
    // Point 3 with two names starts at 6.
    const std::size_t at = static_cast<std::size_t>(point) * k;
    QStringList parts;
    // A point beyond `loss` gives no parts, hence an empty readout.
    if (at + k <= loss.size())
        for (std::size_t e = 0; e < k; ++e)
            if (!std::isnan(loss[at + e]))
                parts << QStringLiteral("%1 %2 dB").arg(QString::fromStdString(names[e]), Db(loss[at + e]));
    if (parts.isEmpty()) return {};
    // The tuner's loss is added only after at least one element figure.
    if (station && station->station.matched && station->tuner.hasLossFigure)
        parts << QStringLiteral("tuner %1 dB").arg(Db(station->station.tunerLossDb));
    return QStringLiteral("Loss by element from the antenna: ") + parts.join(", ");
}

} // namespace varnok
