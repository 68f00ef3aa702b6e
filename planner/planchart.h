// The planner's picture: line length along the axis, one row per band (and a
// row for all bands together), each length shaded by the band's worst total
// loss where the tuner matches the whole band, hatched red where it does not,
// with the feedline's present LENGTH marked. It reads out the figures under
// the mouse, and a click chooses the length under it; once Tab has given it
// the focus, the arrow keys move a cursor from length to length and row to
// row with the same readout, and Enter chooses the length as a click does.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lengthplan/lengthplan.h"

namespace varnok {

// What the picture shows: the plan, the bands' names, which of them count
// toward "All bands", the present LENGTH (feet; not shown when not finite)
// and a title.
struct PlanPicture {
    LengthPlan plan;
    std::vector<std::string> bandNames;
    std::vector<bool> counts; // per band; a band without a flag counts
    double currentFeet = 0;
    QString title;
    QString note; // shown in place of the rows when there is no plan ("Scanning…")
    LengthUnit unit = LengthUnit::Feet; // lengths are shown in this unit
    // What the plan was scanned of (the tuner, its place, the chain, PW IN),
    // for the readout's words on the tuner's place and its parts' stress;
    // none: the readout leaves them out.
    std::shared_ptr<const PlanInputs> inputs;
};

// A length held in feet as `unit` shows it, with its symbol: "64.5 ft", "19.66 m".
QString LengthText(double feet, LengthUnit unit);
// The number alone: "64.5", "19.66".
QString LengthNumber(double feet, LengthUnit unit);

// The font the picture is drawn in, sized in pixels of the area it is drawn
// into, so that a page or a printer shows the picture as a PNG of the same
// area does.
QFont PlanFont(bool bold = false);

// The geometry of the picture drawn into an area: where the rows and the
// length axis lie.
struct PlanLayout {
    QRectF title;     // the title, wrapped to the width
    QRectF rows;      // the rows, all bands first
    double rowHeight = 0;
    bool legendWraps = false; // the mark of not matched on a line below the loss scale
    double fromFeet = 0, toFeet = 0;
    double X(double feet) const;
    double Feet(double x) const;
};

PlanLayout LayOut(const PlanPicture &picture, const QRectF &area,
                  const QFontMetricsF &metrics = QFontMetricsF(PlanFont()));

// Draws the picture into `area` of any paint device.
void PaintPlan(QPainter &p, const QRectF &area, const PlanPicture &picture);

// The loss shading: the fill of a matched cell with `lossDb` on a scale that
// ends at `topDb`.
QColor LossColour(double lossDb, double topDb);
// The top of the loss scale for a plan: the worst total loss that nine in ten
// matched cells of the bands that count (`counts`, per band; a band without
// a flag counts) stay within, rounded up to 1, 2 or 5 times a power of ten
// (1 dB when nothing matches); greater losses take the top's shade.
double LossScaleTop(const LengthPlan &plan, const std::vector<bool> &counts = {});
// A row's name shortened to `width`: an ellipsis in place of the middle,
// keeping the band number (or M-number) and the end of the name.
QString ShortRowName(const QFontMetricsF &metrics, const QString &name, double width);
inline const QColor kUnmatchedFill{244, 194, 194};
inline const QColor kUnmatchedHatch{170, 20, 20};
inline const QColor kLengthMark{20, 60, 220};

class PlanChart : public QWidget {
    Q_OBJECT

  public:
    explicit PlanChart(QWidget *parent = nullptr);

    void SetPicture(PlanPicture picture);
    const PlanPicture &Picture() const { return picture_; }

    // The readout of the point (in widget coordinates): "Band 3 at 64.5 ft:
    // …", or "" off the rows.
    QString ReadoutAt(QPointF at) const;
    // The scanned length nearest the point, or -1 off the rows.
    int LengthAt(QPointF at) const;

    std::function<void(const QString &)> Readout; // hover text ("" when off the rows)
    std::function<void(double feet)> Chosen;      // a click on a length

    // The keyboard cursor: row 0 all bands, row b + 1 band b; length index.
    struct Cursor {
        int row = 0;
        int length = 0;
    };
    std::optional<Cursor> KeyCursor() const { return cursor_; }
    // The cursor moved by a key (Qt::Key_Left ...), Enter or Space choosing
    // its length; false for a key it does not take.
    bool MoveByKey(int key);
    // What the picture shows, in words: the bands, the stretches where every
    // band matches and the best length offered, and the bands that match at
    // no length scanned.
    QString Description() const;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

  private:
    PlanPicture picture_;
    std::optional<Cursor> cursor_;
    // The cell the mouse last read out (row, length), so that moving within
    // it does not work its stress out again.
    std::pair<int, int> hovered_{-1, -1};
    QString name_; // the accessible name before a key added its readout
};

// The room to the tuner's limits in words: "19% (the coil, toward its 30 µH)";
// "" when no part is counted.
QString TightText(const PlanTight &tight);

// The figures of band `band` (−1: all bands) at length index `k`, in words:
// the verdict and losses with where the tuner sits, how far the nearest
// length that is not matched lies, the tuner's part nearest a limit, and
// where matched the most stress on each part at PW IN over the band's points
// (all bands: those of the bands that count), a figure above the part's
// rating marked as the sweep view marks it (ui/ratingtext.h).
QString CellText(const PlanPicture &picture, int band, int k);
// The stress part of that: "; at PW IN 100 W the parts see at most: input
// capacitor 1234 V peak at 7.3 MHz, above its rating of 1000 V, ..."; "" where
// the picture has no inputs or nothing matches.
QString StressText(const PlanPicture &picture, int band, int k);

} // namespace varnok
