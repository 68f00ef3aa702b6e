// A frequency label under the chart. Its text stays whole (text()); what it
// draws is that text in the label's own font where it fits the label less a
// gap at each side, else in a smaller font down to the least legible size,
// else at that size cut short with "…". A text not drawn whole in the label's
// own font has itself as tooltip. The gaps keep the texts of neighbouring
// labels apart.
#pragma once

#include <QFont>
#include <QLabel>

namespace varnok {

class BandLabel : public QLabel {
  public:
    explicit BandLabel(QWidget *parent);

    static constexpr double kLeastPt = 6; // the smallest size still read at a glance
    static constexpr int kGap = 2;        // pixels left clear at each side

    // Sets the text and the tooltip (QLabel::setText sets the text only).
    void SetCaption(const QString &text);

    // What the label draws and in which font, and the width it has for it.
    QString ShownText() const;
    QFont ShownFont() const;
    int Room() const;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    struct Fit {
        QFont font;
        QString text;
    };
    Fit Fitted() const;
};

} // namespace varnok
