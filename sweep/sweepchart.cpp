#include "sweep/sweepchart.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace varnok {

SweepChart::SweepChart(Kind kind, const SweepResults &results, QWidget *parent)
    : QWidget(parent), kind_(kind), results_(results) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(240, 200);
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
    SetHover(hover_);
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
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const QRectF area(QPointF(0, 0), size());
    if (stale_ || image_.size() != pixels) {
        const QString key = BackgroundKey(Content());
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
    p.drawImage(event->rect(), image_,
                QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr));
    if (hover_)
        if (const auto at = PlaceOf(*hover_)) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Qt::black, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(*at, 5, 5);
        }
}

void SweepChart::SetHover(std::optional<SweepHit> hit) {
    const bool moved = hit.has_value() != hover_.has_value() ||
                       (hit && (hit->band != hover_->band || hit->point != hover_->point ||
                                hit->antenna != hover_->antenna));
    hover_ = hit;
    if (moved) update();
    if (Readout) Readout(hover_ ? PointReadout(results_, *hover_) : QString());
}

void SweepChart::mouseMoveEvent(QMouseEvent *event) {
    SetHover(PointAt(event->position()));
}

void SweepChart::leaveEvent(QEvent *) {
    SetHover(std::nullopt);
}

} // namespace varnok
