#include "ui/boxes.h"

#include "core/numtext.h"
#include "core/noresult.h"

namespace varnok {

double Num(const QLineEdit *box) {
    return ReadNumber(box->text().toStdString());
}

void SetText(QLineEdit *box, const std::string &text) {
    const QString q = QString::fromStdString(text);
    if (box->text() != q) box->setText(q);
}

void Show(QLineEdit *box, double value) {
    SetText(box, BoxForm(Defined(value, "a figure is out of range")));
}

FeedlineValues LineTexts(const Boxes &boxes) {
    FeedlineValues values;
    for (std::size_t k = 0; k < kLineBoxes.size(); ++k)
        values[k] = StateValue::Text((boxes.*kLineBoxes[k].box)->text().toStdString());
    return values;
}

} // namespace varnok
