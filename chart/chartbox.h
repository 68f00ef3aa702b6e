// The chart's picture box: a user scale of 10 by 15 with the origin at the top
// left, line drawing that persists in an image until cleared, and mouse
// presses reported in user units. Painting only copies the image, so the cost
// of a plot does not grow with what the chart already shows. Tab gives it the
// keys (a click does not, so a mouse user sees it as it always was); while it
// has them, a keyboard cursor is drawn over the image, never into it.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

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
    // A key pressed while the chart has the focus; true when it was used.
    std::function<bool(int key)> KeyDown;

    // The keyboard cursor at a point in chart units, or none.
    void SetKeyCursor(std::optional<QPointF> at);
    std::optional<QPointF> KeyCursor() const { return cursor_; }

  protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void PaintKeyCursor(QPainter &p) const;

    QImage image_;
    std::optional<QPointF> cursor_;
};

} // namespace varnok
