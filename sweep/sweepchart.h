// A chart of the sweep view on the screen: the SWR panels, the Smith chart or
// the station's losses,
// drawn by the shared painting functions into an image kept until the figures
// or the size change, so that a repaint only copies it. Its background is
// kept apart: an edit of the line draws only the curves again. Hovering marks the
// nearest point and reports its figures; so do the arrow keys once Tab has
// given the chart the focus (left and right along a curve, up and down from
// curve to curve). What the chart shows is its accessible description, put
// into words when a screen reader asks for it.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "sweep/sweepcharts.h"

namespace varnok {

class SweepChart : public QWidget {
    Q_OBJECT

  public:
    enum class Kind { Swr, Smith, Station };

    SweepChart(Kind kind, const SweepResults &results, QWidget *parent = nullptr);

    Kind ChartKind() const { return kind_; }
    // Which ends' curves are drawn.
    void SetShown(bool tx, bool antenna);
    // The figures changed: the chart is drawn again at its next paint.
    void Invalidate();

    // The station's figures, per entry of the results' bands, that the
    // Station chart draws (and the others leave alone); null for none.
    void SetStation(const std::vector<std::vector<StationPoint>> *station) { station_ = station; }

    // Whether a model's runs are drawn in the bands' panels (else in their own).
    void SetModelInBands(bool on);

    // Called before the chart reads the station's figures (painting, hit
    // tests, its description), so that whoever keeps them can bring them up
    // to date first; the view computes them only when something shows them.
    std::function<void()> Prepare;

    ChartContent Content() const {
        if (Prepare) Prepare();
        return {&results_, showTx_, showAnt_, station_, modelInBands_};
    }
    // The chart drawn into `area` of any paint device.
    void Paint(QPainter &p, const QRectF &area) const;
    // The same with `content` in place of Content() (a page's whole texts).
    void Paint(QPainter &p, const QRectF &area, const ChartContent &content) const;

    // The point nearest to a place in the widget, as hovering finds it.
    std::optional<SweepHit> PointAt(QPointF at) const;
    // Where a point lies in the widget.
    std::optional<QPointF> PlaceOf(const SweepHit &hit) const;
    std::optional<SweepHit> Hovered() const { return hover_; }

    // Told the readout of the hovered point, or "" when none is.
    std::function<void(const QString &)> Readout;

    // The marked point moved by a key (Qt::Key_Left ...), as hovering moves
    // it; false for a key that does not move it.
    bool MoveByKey(int key);
    // What the chart shows, in words: each band's range and lowest SWR with
    // where it lies, how far the SWR stays at or below 2, and on the Station
    // page which bands the tuner cannot match.
    QString Description() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    void SetHover(std::optional<SweepHit> hit);
    // The curves a key can move to, (band, antenna), in order.
    std::vector<std::pair<int, bool>> Curves() const;
    // The point of curve `curve` nearest index `point` that has a place, or
    // none; from `point` on in the direction `step` (±1) first.
    std::optional<SweepHit> PlacedNear(std::pair<int, bool> curve, int point, int step) const;

    Kind kind_;
    const SweepResults &results_;
    bool showTx_ = true, showAnt_ = true;
    bool modelInBands_ = false;
    const std::vector<std::vector<StationPoint>> *station_ = nullptr;
    QImage background_;     // titles, grid and labels at the widget's size
    QString backgroundKey_; // what background_ shows (BackgroundKey)
    QImage image_;          // the chart at the widget's size
    bool stale_ = true;     // image_ must be drawn again
    std::optional<SweepHit> hover_;
    QString name_; // the accessible name before a key added its readout
};

} // namespace varnok
