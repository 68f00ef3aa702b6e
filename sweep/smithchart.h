// The Smith chart of the sweep: the impedance at both ends of the line.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>

#include "sweep/chartdraw.h"

class QPainter;

namespace varnok {

// --- Smith chart -------------------------------------------------------------

struct SmithLayout {
    QRectF area;
    QPointF centre; // Γ = 0
    double radius = 0;
    QRectF legend;
};

SmithLayout LayOutSmithChart(const QRectF &area);
// The reflection coefficient of z against the real reference `ohms`,
// Γ = (z − R)/(z + R), placed on the chart: x right for Re Γ, y up for Im Γ.
// Empty when z + R is 0.
std::optional<QPointF> SmithPlace(const SmithLayout &layout, const Complex &z, double ohms);
void PaintSmithChart(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintSmithBackground(QPainter &p, const QRectF &area, const ChartContent &content);
void PaintSmithCurves(QPainter &p, const QRectF &area, const ChartContent &content);

// What the backgrounds of both charts depend on besides their size, as a text
// that differs when they differ: the description, SOURCE and ZR, the ends
// shown, and each band's number and frequencies.
QString BackgroundKey(const ChartContent &content);
// The plotted point nearest to `at` within `reach` pixels, if any.
std::optional<SweepHit> SmithPointAt(const SmithLayout &layout, const ChartContent &content,
                                     QPointF at, double reach = 12);
std::optional<QPointF> SmithPointPlace(const SmithLayout &layout, const ChartContent &content,
                                       const SweepHit &hit);

} // namespace varnok
