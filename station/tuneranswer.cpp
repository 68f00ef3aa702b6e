#include "station/tuneranswer.h"

#include "core/figuretext.h"

namespace varnok {

QString ShownFigure(double value, int decimals) {
    const std::string text = FixedFigure(value, decimals);
    if (text.empty()) return QStringLiteral("\u2014");
    const QString s = QString::fromLatin1(text);
    // For example, "-3.5" becomes a minus sign followed by "3.5".
    return s.startsWith('-') ? QStringLiteral("\u2212") + s.mid(1) : s;
}

namespace {

// The stress of a part, in bold and with its rating where it is above it.
QString Stress(const TunedPart &part) {
    const bool cap = part.kind == PartKind::Capacitor;
    const QString figure = cap ? ShownFigure(part.peakVolts, 0) + " V peak"
                               : ShownFigure(part.rmsAmps, 2) + " A RMS";
    // Capacitors are judged by peak volts with no decimals and coils by RMS amps with two; the
    // rating is shown with 0 or 1 decimal to match.
    if (!part.OverRating()) return figure;
    return "<b>" + figure + ", above its rating of " + ShownFigure(part.rating, cap ? 0 : 1) +
           (cap ? " V peak" : " A RMS") + "</b>";
}

} // namespace

QString TunerAnswerText(const TunerQuestion &q, const ExactPoint &line, const StationPoint &st,
                        int index) {
    QString s = QStringLiteral("<b>%1, %2 MHz</b>").arg(q.title.toHtmlEscaped(),
                                                         ShownFigure(line.mhz, 4));
    // The counter appears only when there are several points; index is zero-based, so index 0 of 5
    // reads "point 1 of 5".
    if (q.points.size() > 1)
        s += QStringLiteral(" (point %1 of %2)").arg(index + 1).arg(q.points.size());
    s += QStringLiteral(", SOURCE %1 \u03a9, PW IN %2 W<br>")
             .arg(ShownFigure(q.sourceOhms, 1), ShownFigure(q.watts, 1));
    const TunerSolution &t = st.tuner;
    if (!st.station.matched)
        return s + "Not matched: " + QString::fromStdString(t.why).toHtmlEscaped() + ".";
    s += "Matched";
    // Only the first partCount entries of parts are read.
    for (int k = 0; k < t.partCount; ++k) {
        const TunedPart &part = t.parts[k];
        const bool cap = part.kind == PartKind::Capacitor;
        s += QStringLiteral("<br>%1 %2 %3: %4")
                 .arg(QString::fromUtf8(part.role), ShownFigure(part.value, cap ? 1 : 2),
                      cap ? QStringLiteral("pF") : QStringLiteral("\u00b5H"), Stress(part));
    }
    s += t.hasLossFigure ? QStringLiteral("<br>Tuner loss %1 dB").arg(ShownFigure(st.station.tunerLossDb, 2))
                         : QStringLiteral("<br>Tuner loss not known");
    // The final figure is the line's own power at the load without the tuner, so the reader can
    // compare the two.
    s += QStringLiteral("<br>At the antenna: %1 W of %2 W with the line and the tuner (%3 %, %4 dB); "
                        "%5 W with the line only")
             .arg(ShownFigure(st.station.wattsAntenna, 1), ShownFigure(st.station.wattsIn, 1),
                  ShownFigure(100 * st.station.efficiency, 1),
                  ShownFigure(st.station.totalLossDb, 2), ShownFigure(line.wattsLoad, 1));
    return s;
}

} // namespace varnok
