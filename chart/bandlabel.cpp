/*
 * Draws the label's text at the largest size that fits its room, stepping down from its own font
 * to kLeastPt by quarter points. Failing that, it cuts the text short at the least size. Fitted
 * works this out again for each paint, query and caption.
 */
#include "chart/bandlabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace varnok {

namespace {

constexpr double kPtStep = 0.25; // sizes tried between the label's own and the least

} // namespace

BandLabel::BandLabel(QWidget *parent) : QLabel(parent) {}

int BandLabel::Room() const {
    return contentsRect().width() - 2 * kGap;
}

BandLabel::Fit BandLabel::Fitted() const {
    const QString whole = text();
    QFont f = font();
    // A 9-point font tries 9, 8.75, … down to 6, thirteen sizes. The 1e-9 slack keeps the least
    // size from being missed when the steps do not land on it exactly.
    for (double pt = f.pointSizeF(); pt >= kLeastPt - 1e-9; pt -= kPtStep) {
        f.setPointSizeF(pt);
        if (QFontMetrics(f).horizontalAdvance(whole) <= Room()) return {f, whole};
    }
    f.setPointSizeF(kLeastPt);
    return {f, QFontMetrics(f).elidedText(whole, Qt::ElideRight, Room())};
}

QString BandLabel::ShownText() const {
    return Fitted().text;
}

QFont BandLabel::ShownFont() const {
    return Fitted().font;
}

void BandLabel::SetCaption(const QString &text) {
    setText(text);
    const Fit fit = Fitted();
    // No tooltip when the text is drawn whole at the label's own size; otherwise the trimmed text.
    const bool whole = fit.text == text && fit.font.pointSizeF() == font().pointSizeF();
    setToolTip(whole ? QString() : text.trimmed());
}

void BandLabel::paintEvent(QPaintEvent *) {
    const Fit fit = Fitted();
    QPainter painter(this);
    painter.setFont(fit.font);
    const QRect room = contentsRect().adjusted(kGap, 0, -kGap, 0);
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), fit.text, foregroundRole());
}

} // namespace varnok
