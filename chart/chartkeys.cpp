// The chart by keyboard and in words: a cursor that the arrow keys move along
// the curves on the chart, each point read out by the click's own handler,
// and what the chart shows as one text for a screen reader.
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chartbox.h"
#include "chart/chartpanel.h"
#include "core/numtext.h"
#include "linemath/bandsweep.h"
#include "ui/commands.h"
#include "ui/toolkit.h"

namespace varnok {

namespace {

// The highest SWR the chart's scale shows (its top line, y = 0.2).
constexpr double kChartTopSwr = 30.2;

// Chart x where a click reads point n of band b. FULL WIDTH: x = n. Side by
// side a click at x reads point ⌊10·(x + 1.05 − b)⌋ of band ⌊x⌋ + 1, so point
// n is read on x − (b − 1) from n/10 − 0.05 to n/10 + 0.05 within the band's
// tenth: its middle, or for the end points the middle of the half inside.
double PointX(bool fullWidth, int band, int n) {
    if (fullWidth) return n;
    return (band - 1) + std::clamp(n / 10.0, 0.025, 0.975);
}

QString Figure(double value, int decimals) {
    return QString::fromStdString(BoxForm(RoundHalfUp(value, decimals)));
}

QString BandName(int band) {
    return band == 0 ? QStringLiteral("The band in the boxes") : QStringLiteral("Band %1").arg(band);
}

} // namespace

bool ChartPanel::Picture1_KeyDown(int key) {
    if (key == Qt::Key_T) {
        if (ShowBandTable) ShowBandTable();
        return true;
    }
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,    Qt::Key_Down,
                        Qt::Key_Home, Qt::Key_End,   Qt::Key_Space, Qt::Key_Return,
                        Qt::Key_Enter};
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return false;

    // The click reads the curves of the layout selected now; those drawn in
    // the other layout lie where its clicks cannot reach them.
    const bool fullWidth = Option1->isChecked();
    std::vector<int> bands;
    for (const auto &[where, curve] : curves_)
        if (where.first == fullWidth) bands.push_back(where.second);
    if (bands.empty()) {
        cursorReadout_ = fullWidth ? QStringLiteral("No curve across the whole chart to read")
                                   : QStringLiteral("No curve side by side to read");
        Picture1->setAccessibleName("SWR chart: " + cursorReadout_);
        return true;
    }
    const auto on = [&bands](int band) { return std::find(bands.begin(), bands.end(), band); };
    // The first key puts the cursor on the first point of the band in the
    // boxes (or the first band drawn); the next ones move it.
    const bool placed = cursor_ && on(cursor_->first) != bands.end();
    int band = placed ? cursor_->first : RoundIndex(Num(b_.BAND), kLastBand);
    if (on(band) == bands.end()) band = bands.front();
    int n = placed ? cursor_->second : 0;
    const auto at = on(band);
    switch (key) {
    case Qt::Key_Left: n = placed ? std::max(0, n - 1) : n; break;
    case Qt::Key_Right: n = placed ? std::min(kSweepSteps, n + 1) : n; break;
    case Qt::Key_Home: n = 0; break;
    case Qt::Key_End: n = kSweepSteps; break;
    case Qt::Key_Up:
        if (placed && at != bands.begin()) band = *(at - 1);
        break;
    case Qt::Key_Down:
        if (placed && at + 1 != bands.end()) band = *(at + 1);
        break;
    default: break; // Space and Enter read the point again
    }
    commands_.Run([=, this] {
        // Across the whole chart a click reads the band whose number is in
        // BAND: the user would type it first.
        if (fullWidth && RoundIndex(Num(b_.BAND), kLastBand) != band)
            SetText(b_.BAND, std::to_string(band));
        Picture1_MouseDown(1, 0, static_cast<float>(PointX(fullWidth, band, n)), 7.5f);
    });
    return true;
}

void ChartPanel::CursorAt(int band, int n, bool read) {
    cursor_ = {band, n};
    const double x = Option1->isChecked() ? n : (band - 1) + n / 10.0;
    const double swr = g_.PtSWR[n];
    Picture1->SetKeyCursor(
        QPointF(x, read && std::isfinite(swr) && swr > 0 ? ChartY(swr) : ChartBox::kScaleHeight));
    if (!read) {
        cursorReadout_ = BandName(band) + QStringLiteral(" has no start frequency: nothing to read");
    } else {
        // The figures as the boxes show them now, with what they are.
        auto text = [](QLineEdit *box) {
            return box->text().isEmpty() ? QStringLiteral("none") : box->text();
        };
        cursorReadout_ =
            QStringLiteral("%1, point %2 of %3: %4 MHz, SWR %5 at the transmitter, %6 at the "
                           "load; at the transmitter end %7 ohms and %8 ohms reactance, at the "
                           "load %9 ohms and %10 ohms reactance; ")
                .arg(BandName(band))
                .arg(n + 1)
                .arg(kSweepSteps + 1)
                .arg(text(b_.FRQ1), text(b_.SWRIN), text(b_.SWROUT), text(b_.ZINR),
                     text(b_.ZINX), text(b_.LDRF), text(b_.LDXF)) +
            QStringLiteral("line loss %1 dB, %2 watts at the load, %3 volts, %4 amperes, line "
                           "length %5 wavelengths")
                .arg(text(b_.PWLOSS), text(b_.Pout), text(b_.VOLT), text(b_.AMPS),
                     text(b_.LAMDA));
    }
    Picture1->setAccessibleName("SWR chart: " + cursorReadout_);
}

void ChartPanel::NoteCurve(bool fullWidth, int band, const Curve &curve) {
    curves_[{fullWidth, band}] = curve;
    UpdateDescription();
}

QString ChartPanel::Description() const {
    QStringList parts;
    for (const bool fullWidth : {false, true}) {
        QStringList curves;
        for (const auto &[where, c] : curves_) {
            if (where.first != fullWidth) continue;
            QString line = QStringLiteral("%1, %2 to %3 MHz")
                               .arg(BandName(where.second))
                               .arg(QString::fromStdString(BoxForm(c.startMhz)))
                               .arg(QString::fromStdString(BoxForm(c.endMhz)));
            if (!c.lowestSwr)
                line += QStringLiteral(", no point with a figure");
            else if (*c.lowestSwr > kChartTopSwr)
                line += QStringLiteral(", off the scale: SWR above 30 everywhere, lowest %1 at %2 MHz")
                            .arg(Figure(*c.lowestSwr, 1), Figure(*c.lowestAtMhz, 3));
            else
                line += QStringLiteral(", lowest SWR %1 at %2 MHz, highest %3%4")
                            .arg(Figure(*c.lowestSwr, 1), Figure(*c.lowestAtMhz, 3),
                                 Figure(*c.highestSwr, 1),
                                 *c.lowestSwr > 3 ? QStringLiteral(", nowhere at or below 3")
                                                  : QString());
            curves << line;
        }
        if (curves.isEmpty()) continue;
        parts << (fullWidth ? QStringLiteral("Across the whole chart: ")
                            : QStringLiteral("Side by side: ")) +
                     curves.join(QStringLiteral("; ")) + '.';
    }
    if (parts.isEmpty()) parts << QStringLiteral("No curves drawn.");
    parts << QStringLiteral("Arrow keys read the curves point by point, left and right along "
                            "a curve, up and down to the band before or after; T shows the "
                            "band table.");
    return parts.join(' ');
}

void ChartPanel::UpdateDescription() {
    Picture1->setAccessibleDescription(Description());
}

} // namespace varnok
