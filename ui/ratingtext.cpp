/*
 * Builds the suffix that follows an overstressed part's figure: a capacitor's rating with no
 * decimals in V, a coil's with one decimal in A.
 */
#include "ui/ratingtext.h"

#include "core/figuretext.h"

namespace varnok {

QString OverRatingText(const TunedPart &part) {
    if (!part.OverRating()) return {};
    const bool cap = part.kind == PartKind::Capacitor;
    return QStringLiteral(", above its rating of %1 %2")
        .arg(QString::fromStdString(FixedFigure(part.rating, cap ? 0 : 1)),
             cap ? QStringLiteral("V") : QStringLiteral("A"));
}

} // namespace varnok
