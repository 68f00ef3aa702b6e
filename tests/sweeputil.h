// Helpers of the sweep view's tests: the view, opened as a user opens it, and
// the pictures its shared painting draws.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "sweep/sweepview.h"
#include "testutil.h"

namespace testutil {

inline varnok::SweepView *View(VARNOK &w) {
    return w.findChild<varnok::SweepView *>("SweepView");
}

// Opens the view through its menu entry and lets it sweep what the boxes show.
inline varnok::SweepView *Open(VARNOK &w) {
    Choose(&w, "mnuSweepView");
    varnok::SweepView *v = View(w);
    if (!v) qFatal("no sweep view after View, Sweep view");
    v->RecomputeNow();
    return v;
}

// Opens the view over a 20 m band (band 1, 14-14.35 MHz) fed through 100 ft
// of 50-ohm line of VF .66 and 1 dB/100 ft at 30 MHz; what the view says
// goes into `told`.
inline varnok::SweepView *Open20m(VARNOK &w, QStringList &told) {
    EnterLine(&w, "50", "100", ".66", "1", "30");
    EnterBand(&w, "1", "14", "14.35", "60", "10", "70", "20");
    varnok::SweepView *v = Open(w);
    v->ShowMessage = CollectInto(told);
    return v;
}

// The picture of a page at `size`, drawn by the view's shared painting.
inline QImage Render(varnok::SweepView *v, varnok::SweepView::Page page, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    v->PaintPage(page, p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Pixels within a colour distance (the sum over red, green and blue) of `c`
// inside `r`.
inline int CountNear(const QImage &image, QColor c, QRect r, int tolerance) {
    int n = 0;
    r = r.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                    std::abs(p.blue() - c.blue()) <=
                tolerance)
                ++n;
        }
    return n;
}

} // namespace testutil
