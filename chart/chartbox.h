// The chart's picture box: a user scale of 10 by 15 with the origin at the top
// left, line drawing that persists in an image until cleared, and mouse
// presses reported in user units. Painting only copies the image, so the cost
// of a plot does not grow with what the chart already shows.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>

namespace varnok {

class ChartBox : public QWidget {
  public:
    explicit ChartBox(QWidget *parent = nullptr);

    static constexpr double kScaleWidth = 10;
    static constexpr double kScaleHeight = 15;

    // Chart units to pixel centres of the image and back; x 0..10 spans the
    // first to the last pixel column, y 0..15 the first to the last row.
    QPointF ToPixel(double x, double y) const;
    QPointF ToUser(QPointF pixel) const;

    void Clear();
    // Draws the lines of a batch with one painter (a whole grid or curve).
    void DrawLines(const std::vector<QLineF> &userLines, QColor color);

    // A small arrow pointing up, its tip on the top edge at chart x: a curve
    // runs off the top of the scale there.
    void DrawOffScaleMark(double x, QColor color);

    const QImage &Image() const { return image_; }
    QColor Background() const;
    QColor Foreground() const;

    std::function<void(int button, int shift, double x, double y)> MouseDown;

  protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;

  private:
    QImage image_;
};

} // namespace varnok
