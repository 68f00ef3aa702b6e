#include "chart/chartbox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace varnok {

ChartBox::ChartBox(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    // Tab only: a click reads the chart out without taking the focus.
    setFocusPolicy(Qt::TabFocus);
}

void ChartBox::SetKeyCursor(std::optional<QPointF> at) {
    cursor_ = at;
    update();
}

QColor ChartBox::Background() const {
    return palette().color(QPalette::Base);
}
QColor ChartBox::Foreground() const {
    return palette().color(QPalette::Text);
}

QPointF ChartBox::ToPixel(double x, double y) const {
    return {x * (image_.width() - 1) / kScaleWidth, y * (image_.height() - 1) / kScaleHeight};
}

QPointF ChartBox::ToUser(QPointF pixel) const {
    const double w = std::max(1, image_.width() - 1), h = std::max(1, image_.height() - 1);
    return {pixel.x() * kScaleWidth / w, pixel.y() * kScaleHeight / h};
}

void ChartBox::Clear() {
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Background());
    update();
}

void ChartBox::DrawLines(const std::vector<QLineF> &userLines, QColor color) {
    if (image_.isNull()) Clear();
    QPainter p(&image_);
    p.setPen(QPen(color, 0));
    p.setRenderHint(QPainter::Antialiasing, false);
    // End points snap to the nearest pixel centre, so a line lands exactly
    // where its chart coordinates say.
    for (const QLineF &l : userLines) {
        const QPoint a = ToPixel(l.x1(), l.y1()).toPoint(), b = ToPixel(l.x2(), l.y2()).toPoint();
        // A level or upright line (all of the grid) covers exactly the pixels of
        // the rectangle between its end points, and filling that is several
        // times quicker than Qt's general line stroker.
        if (a.x() == b.x() || a.y() == b.y())
            p.fillRect(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                             QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
                       color);
        else
            p.drawLine(QLine(a, b));
    }
    update();
}

void ChartBox::DrawOffScaleMark(double x, QColor color) {
    if (image_.isNull()) Clear();
    // 9 pixels wide and 6 high, its tip on the first row.
    constexpr int kHalfWidth = 4, kHeight = 6;
    const int tip = ToPixel(x, 0).toPoint().x();
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int row = 0; row < kHeight; ++row) {
        const int half = row * kHalfWidth / (kHeight - 1);
        p.fillRect(QRect(tip - half, row, 2 * half + 1, 1), color);
    }
    update();
}

void ChartBox::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.drawImage(event->rect(), image_, event->rect());
    if (hasFocus()) PaintKeyCursor(p);
}

// The focus frame, and over the point the cursor is on a crosshair of the
// whole chart with a ring: drawn in the highlight colour with a white edge,
// so that it shows on the grid and on a curve of any colour.
void ChartBox::PaintKeyCursor(QPainter &p) const {
    const QColor mark = palette().color(QPalette::Highlight);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(mark, 2, Qt::DotLine));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (!cursor_) return;
    const QPointF at = ToPixel(cursor_->x(), cursor_->y());
    for (const auto &[colour, thickness] : {std::pair{QColor(Qt::white), 3}, std::pair{mark, 1}}) {
        p.setPen(QPen(colour, thickness, Qt::DashLine));
        p.drawLine(QPointF(at.x(), 0), QPointF(at.x(), height()));
        p.drawLine(QPointF(0, at.y()), QPointF(width(), at.y()));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(at, 6, 6);
    p.setPen(QPen(mark, 2));
    p.drawEllipse(at, 6, 6);
}

void ChartBox::keyPressEvent(QKeyEvent *event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        !KeyDown || !KeyDown(event->key()))
        QWidget::keyPressEvent(event);
}

void ChartBox::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    update();
}

void ChartBox::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

void ChartBox::resizeEvent(QResizeEvent *) {
    if (image_.size() == size()) return;
    QImage old = image_;
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Background());
    if (!old.isNull()) QPainter(&image_).drawImage(0, 0, old);
}

void ChartBox::mousePressEvent(QMouseEvent *event) {
    if (!MouseDown) return;
    const QPointF u = ToUser(event->position());
    int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    int shift = (event->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                (event->modifiers() & Qt::ControlModifier ? 2 : 0) |
                (event->modifiers() & Qt::AltModifier ? 4 : 0);
    MouseDown(button, shift, u.x(), u.y());
}

} // namespace varnok
