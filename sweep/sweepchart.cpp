/*
 * A chart widget that draws the SWR panels, the Smith chart or the station's losses from
 * `results_`, and lets the mouse and keys mark one point. Every drawing and hit test goes through
 * Content(), which calls Prepare first so that the station's figures are current. paintEvent keeps
 * two images at the widget's pixel size: `background_`, redrawn only when the size or
 * BackgroundKey changes, and `image_`, a copy of it with the curves drawn on top, redrawn only
 * while `stale_` is set or the size differs. Invalidate sets `stale_`. SetHover is the one way the
 * marked point changes, and it tells Readout. The accessible description is built only when a
 * screen reader asks for it.
 */
#include "sweep/sweepchart.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "linemath/vectorstate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace varnok {

namespace {

// The chart's description is worded when it is asked for, not at every edit:
// most edits are never read out.
class ChartAccessible : public QAccessibleWidget {
  public:
    explicit ChartAccessible(SweepChart *chart) : QAccessibleWidget(chart) {}
    // Only the description is computed on demand; the name and other texts come from the base
    // class, so keyPressEvent can set the point's readout through setAccessibleName.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            return static_cast<SweepChart *>(widget())->Description();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks each installed factory in turn; returning nullptr for anything but a SweepChart widget
// leaves other widgets to the default interfaces.
QAccessibleInterface *ChartAccessibleFactory(const QString &className, QObject *object) {
    if (className == QLatin1String(SweepChart::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new ChartAccessible(static_cast<SweepChart *>(object));
    return nullptr;
}

} // namespace

SweepChart::SweepChart(Kind kind, const SweepResults &results, QWidget *parent)
    : QWidget(parent), kind_(kind), results_(results) {
    // Every paint fills its whole rectangle from `image_`, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouse moves arrive only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    setMinimumSize(240, 200);
    // Tab only: the mouse reads the chart by hovering and needs no focus.
    setFocusPolicy(Qt::TabFocus);
    // A function-local static runs once per process, so the factory is installed by the first
    // chart built and never again.
    static const bool installed = [] {
        QAccessible::installFactory(ChartAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void SweepChart::SetModelInBands(bool on) {
    // An unchanged setting returns early, which keeps the cached image.
    if (on == modelInBands_) return;
    modelInBands_ = on;
    Invalidate();
}

void SweepChart::SetShown(bool tx, bool antenna) {
    if (tx == showTx_ && antenna == showAnt_) return;
    showTx_ = tx;
    showAnt_ = antenna;
    Invalidate();
}

void SweepChart::Invalidate() {
    stale_ = true;
    // The hovered point stays where it was if its band still exists.
    if (hover_ && hover_->band >= static_cast<int>(results_.Bands().size())) hover_.reset();
    // Called even when the point is unchanged, so that Readout is told the point's new figures
    // after an edit.
    SetHover(hover_);
    // The event only matters to a listening screen reader, and it makes the reader ask for
    // Description, which is costly to build.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

void SweepChart::Paint(QPainter &p, const QRectF &area) const {
    Paint(p, area, Content());
}

void SweepChart::Paint(QPainter &p, const QRectF &area, const ChartContent &content) const {
    switch (kind_) {
    case Kind::Swr: PaintSwrChart(p, area, content); break;
    case Kind::Smith: PaintSmithChart(p, area, content); break;
    case Kind::Station: PaintStationChart(p, area, content); break;
    }
}

std::optional<SweepHit> SweepChart::PointAt(QPointF at) const {
    const QRectF area(QPointF(0, 0), size());
    if (kind_ != Kind::Smith) return SwrPointAt(LayOutSwrChart(area, Content()), Content(), at);
    return SmithPointAt(LayOutSmithChart(area), Content(), at);
}

std::optional<QPointF> SweepChart::PlaceOf(const SweepHit &hit) const {
    const QRectF area(QPointF(0, 0), size());
    if (kind_ == Kind::Swr) return SwrPointPlace(LayOutSwrChart(area, Content()), Content(), hit);
    if (kind_ == Kind::Station)
        return StationPointPlace(LayOutStationChart(area, Content()), Content(), hit);
    return SmithPointPlace(LayOutSmithChart(area), Content(), hit);
}

void SweepChart::paintEvent(QPaintEvent *event) {
    ClearUpperVectorState();
    if (Prepare) Prepare(); // may find the figures changed, and the picture stale
    // Images are kept in device pixels: a 400×300 widget at a ratio of 1.5 gives a 600×450 image.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const QRectF area(QPointF(0, 0), size());
    if (stale_ || image_.size() != pixels) {
        const QString key = BackgroundKey(Content());
        // The background is the costly part (titles, grid, labels), so it is redrawn only for a
        // new size or when BackgroundKey says that its content changed.
        if (background_.size() != pixels || key != backgroundKey_) {
            // Opaque images: copying one is a plain copy of its bytes.
            background_ = QImage(pixels, QImage::Format_RGB32);
            background_.setDevicePixelRatio(dpr);
            QPainter bp(&background_);
            switch (kind_) {
            case Kind::Swr: PaintSwrBackground(bp, area, Content()); break;
            case Kind::Smith: PaintSmithBackground(bp, area, Content()); break;
            case Kind::Station: PaintStationBackground(bp, area, Content()); break;
            }
            backgroundKey_ = key;
        }
        // The same image again where it can be: a new one of this size costs
        // the system more in fresh pages than drawing the curves does.
        if (image_.size() != pixels) {
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.setDevicePixelRatio(dpr);
        }
        // Both images are RGB32 at `pixels` here: the background is rebuilt whenever its size
        // differs and `image_` just above. So one byte copy resets `image_` to the bare background
        // before the curves are drawn.
        std::memcpy(image_.bits(), background_.constBits(), background_.sizeInBytes());
        QPainter ip(&image_);
        switch (kind_) {
        case Kind::Swr: PaintSwrCurves(ip, area, Content()); break;
        case Kind::Smith: PaintSmithCurves(ip, area, Content()); break;
        case Kind::Station: PaintStationCurves(ip, area, Content()); break;
        }
        stale_ = false;
    }
    QPainter p(this);
    // The target rectangle is in logical pixels, but the source must be in the image's device
    // pixels, so the event rectangle is scaled by the ratio.
    p.drawImage(event->rect(), image_,
                QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr));
    const bool keys = hasFocus();
    if (keys) {
        // The focus frame, so that a keyboard user sees where the keys go.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    if (hover_)
        if (const auto at = PlaceOf(*hover_)) {
            // A wide white dash under a thin black one keeps the crosshair visible on both dark
            // and light parts of the chart.
            if (keys) // a crosshair through the point the keys are on
                for (const auto &[colour, thickness] :
                     {std::pair{QColor(Qt::white), 3}, std::pair{QColor(Qt::black), 1}}) {
                    p.setPen(QPen(colour, thickness, Qt::DashLine));
                    p.drawLine(QPointF(at->x(), 0), QPointF(at->x(), height()));
                    p.drawLine(QPointF(0, at->y()), QPointF(width(), at->y()));
                }
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(*at, 5, 5);
        }
}

// A band with no points gives no curve. The SWR and Station charts have one curve per band, marked
// as not the antenna. The Smith chart has the transmitter's and the antenna's curve of each band,
// in that order, each only while it is shown.
std::vector<std::pair<int, bool>> SweepChart::Curves() const {
    std::vector<std::pair<int, bool>> curves;
    const auto &bands = results_.Bands();
    for (int b = 0; b < static_cast<int>(bands.size()); ++b) {
        if (bands[b].points.empty()) continue;
        if (kind_ != Kind::Smith) {
            curves.emplace_back(b, false);
            continue;
        }
        if (showTx_) curves.emplace_back(b, false);
        if (showAnt_) curves.emplace_back(b, true);
    }
    return curves;
}

std::optional<SweepHit> SweepChart::PlacedNear(std::pair<int, bool> curve, int point,
                                               int step) const {
    // Points without a place (no figures) are passed over, up to a bound that
    // keeps a key quick on a measurement of a million points.
    constexpr int kMostTried = 4000;
    // Callers pass only curves from Curves(), whose bands have points. With n at least 1 the clamp
    // below has a valid range.
    const int n = static_cast<int>(results_.Bands()[curve.first].points.size());
    point = std::clamp(point, 0, n - 1);
    // The first direction starts at `point` itself and the second one step back from it. For point
    // 5 and step 1 it tries 5, 6, … then 4, 3, …, with each direction capped at kMostTried.
    for (const int dir : {step, -step}) {
        int tried = 0;
        for (int k = dir == step ? point : point + dir; k >= 0 && k < n && tried < kMostTried;
             k += dir, ++tried) {
            const SweepHit hit{curve.first, k, curve.second};
            if (PlaceOf(hit)) return hit;
        }
    }
    return std::nullopt;
}

bool SweepChart::MoveByKey(int key) {
    const int keys[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,      Qt::Key_Down,
                        Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp,  Qt::Key_PageDown};
    // An unhandled key returns false, and keyPressEvent then passes it to the base class.
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return false;
    const auto curves = Curves();
    // With nothing to mark the key is still taken, so it does not reach other handlers.
    if (curves.empty()) return true;
    std::optional<SweepHit> at = hover_;
    // A hovered point that now has no place counts as no mark, and the next key starts again at
    // the first curve.
    if (at && !PlaceOf(*at)) at.reset();
    const auto curve =
        at ? std::find(curves.begin(), curves.end(), std::pair{at->band, at->antenna})
           : curves.end();
    // The first key marks the first point of the first curve.
    if (curve == curves.end()) {
        for (const auto &c : curves)
            if (const auto hit = PlacedNear(c, 0, 1)) {
                SetHover(hit);
                break;
            }
        return true;
    }
    const int n = static_cast<int>(results_.Bands()[at->band].points.size());
    // A page is a tenth of the band's points, at least one: 25 points give 2, 5 points give 1.
    const int page = std::max(1, n / 10);
    std::optional<SweepHit> next;
    switch (key) {
    case Qt::Key_Left: next = PlacedNear(*curve, at->point - 1, -1); break;
    case Qt::Key_Right: next = PlacedNear(*curve, at->point + 1, 1); break;
    case Qt::Key_PageUp: next = PlacedNear(*curve, at->point - page, -1); break;
    case Qt::Key_PageDown: next = PlacedNear(*curve, at->point + page, 1); break;
    case Qt::Key_Home: next = PlacedNear(*curve, 0, 1); break;
    case Qt::Key_End: next = PlacedNear(*curve, n - 1, -1); break;
    default: {
        // Up and down: the curve before or after, at the same share of its band.
        auto other = curve;
        while (true) {
            // The search stops at the first or last curve and passes over curves with no placed
            // point.
            if (key == Qt::Key_Up ? other == curves.begin() : other + 1 == curves.end()) break;
            other += key == Qt::Key_Up ? -1 : 1;
            const int m = static_cast<int>(results_.Bands()[other->first].points.size());
            // The same share of the band: point 30 of 61 points maps to lround(30·120/60) = 60 on
            // a curve of 121 points; a single-point band maps to 0.
            const int point = n > 1 ? static_cast<int>(std::lround(
                                          double(at->point) * (m - 1) / (n - 1)))
                                    : 0;
            if ((next = PlacedNear(*other, point, 1))) break;
        }
    }
    }
    // At an end the mark stays, and says so again.
    SetHover(next ? next : at);
    return true;
}

QString SweepChart::Description() const {
    using namespace chartdraw;
    // Prepare first, since the station summaries below read `station_`.
    if (Prepare) Prepare();
    const auto &bands = results_.Bands();
    QStringList lines;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const SweptBand &b = bands[i];
        QString line = SweptName(b) + QStringLiteral(", ") + BandRange(b.input.ends) +
                       QStringLiteral(" MHz: ");
        if (b.sweeping) {
            line += QStringLiteral("still being swept");
        } else if (kind_ == Kind::Station) {
            // A band counts as having station figures only when the station vector is set, has an
            // entry for this band, and that entry has points.
            const bool figures = station_ && i < station_->size() && !(*station_)[i].empty();
            const StationSummary s =
                figures ? SummariseStation(b.points, (*station_)[i]) : StationSummary{};
            if (s.points == 0)
                line += QStringLiteral("no station figures");
            else if (s.MatchedWholeBand())
                line += QStringLiteral("the tuner matches the whole band") +
                        (s.totalLossDb ? QStringLiteral(", total loss %1 to %2 dB")
                                             .arg(Fixed(s.totalLossDb->min, 2),
                                                  Fixed(s.totalLossDb->max, 2))
                                       : QString());
            else
                line += QStringLiteral("the tuner cannot match %1 of its %2 points, the first at "
                                       "%3 MHz (%4)")
                            .arg(s.unmatched)
                            .arg(s.points)
                            .arg(Mhz(s.firstUnmatchedMhz), QString::fromStdString(s.firstWhy));
        } else if (const auto &low = b.summary.lowestSwrTx) {
            line += QStringLiteral("lowest SWR at the transmitter %1 at %2 MHz")
                        .arg(SwrText(low->value), Mhz(low->mhz));
            const auto &span = b.summary.span2;
            line += span ? QStringLiteral(", 2 or less from %1 to %2 MHz")
                               .arg(Mhz(span->lowMhz), Mhz(span->highMhz))
                         : QStringLiteral(", nowhere 2 or less");
        } else {
            line += QStringLiteral("no point with figures");
        }
        lines << line;
    }
    // Empty only when there are no bands at all.
    if (lines.isEmpty()) return QStringLiteral("No band has a start frequency: nothing is drawn.");
    return lines.join(QStringLiteral("; ")) +
           QStringLiteral(". Arrow keys read the points: left and right along a curve, page up "
                          "and down by a tenth of it, up and down to the curve before or after; "
                          "Alt+B shows the band table.");
}

void SweepChart::keyPressEvent(QKeyEvent *event) {
    // Key combinations with Ctrl, Alt or Meta go to the base class, so shortcuts such as Alt+B
    // still work while the chart has the focus.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        !MoveByKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Said to a screen reader: the chart's name carries the point's readout.
    if (name_.isEmpty()) name_ = accessibleName();
    setAccessibleName(hover_ ? name_ + QStringLiteral(": ") + PointReadout(results_, *hover_)
                             : name_);
}

void SweepChart::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    update();
}

void SweepChart::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void SweepChart::SetHover(std::optional<SweepHit> hit) {
    // Only the band, point and antenna flag are compared. A repaint comes only when they differ,
    // but Readout is called every time.
    const bool moved = hit.has_value() != hover_.has_value() ||
                       (hit && (hit->band != hover_->band || hit->point != hover_->point ||
                                hit->antenna != hover_->antenna));
    hover_ = hit;
    if (moved) update();
    if (Readout) Readout(hover_ ? PointReadout(results_, *hover_) : QString());
}

void SweepChart::mouseMoveEvent(QMouseEvent *event) {
    // Each mouse move looks for the nearest point again; where none is found, the mark is cleared.
    SetHover(PointAt(event->position()));
}

void SweepChart::leaveEvent(QEvent *) {
    // Leaving the widget clears the mark and sends an empty readout.
    SetHover(std::nullopt);
}

} // namespace varnok
