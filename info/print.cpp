#include "info/print.h"

#include <QPainter>
#include <QPixmap>
#include <QPagedPaintDevice>
#include <QWidget>

namespace varnok {

bool PrintWindowImage(QWidget *window, QPagedPaintDevice &printer) {
    const QPixmap image = window->grab();
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The viewport is the printable area in printer pixels.
    const QRect page = painter.viewport();
    const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    const QRect target(QPoint(page.x() + (page.width() - size.width()) / 2, page.y()), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image);
    return painter.end();
}

} // namespace varnok
