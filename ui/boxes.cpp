#include "ui/boxes.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

#include "core/numtext.h"

namespace varnok {

namespace {

// The record that notes writes now: the innermost one alive.
WriteRecord *g_record = nullptr;

// A number out of the bounds of the part it plays.
bool OutOfBounds(Culprit part, double v) {
    switch (part) {
    case Culprit::Frequency:
    case Culprit::LossFrequency:
    case Culprit::LineImpedance:
    case Culprit::Reference:
        return v <= 0;
    case Culprit::Loss:
    case Culprit::Impedance:
    case Culprit::Power:
        return v < 0;
    case Culprit::None:
    case Culprit::Size:
        break;
    }
    return false;
}

// QLineEdit keeps this many pixels between its contents rectangle and the text
// on each side.
constexpr int kLineEditMargin = 2;

} // namespace

const char *Caption(const Boxes &boxes, const QLineEdit *box) {
    for (const BoxCaption &c : kBoxCaptions)
        if (boxes.*c.box == box) return c.caption;
    return "";
}

const char *LossCaption(LengthUnit unit) {
    return unit == LengthUnit::Metres ? "DB/100 m" : "DB/100";
}

QLineEdit *AtFault(const Boxes &boxes, std::span<const Input> inputs, Culprit culprit) {
    if (culprit == Culprit::None) return nullptr;
    if (culprit == Culprit::Size) {
        QLineEdit *furthest = nullptr;
        double most = -1;
        for (const Input &in : inputs) {
            const double v = Num(boxes.*in.box);
            if (v == 0) continue;
            const double orders = std::fabs(std::log10(std::fabs(v)));
            if (orders > most) most = orders, furthest = boxes.*in.box;
        }
        return furthest;
    }
    QLineEdit *first = nullptr;
    for (const Input &in : inputs) {
        if (in.part != culprit) continue;
        QLineEdit *box = boxes.*in.box;
        if (OutOfBounds(culprit, Num(box))) return box;
        if (!first) first = box;
    }
    return first;
}

std::string Named(const NoResult &e, const Boxes &boxes, std::span<const Input> inputs) {
    const QLineEdit *box = AtFault(boxes, inputs, e.culprit);
    if (!box) return e.why;
    return e.why + " (" + Caption(boxes, box) + " reads as " + BoxForm(Num(box)) + ")";
}

double Num(const QLineEdit *box) {
    return ReadNumber(box->text().toStdString());
}

void SetText(QLineEdit *box, const std::string &text) {
    if (g_record) g_record->Note(box);
    const QString q = QString::fromStdString(text);
    if (box->text() == q) return;
    box->setText(q);
    // setText leaves the cursor, and with it the view, at the end; a box the
    // user is typing in keeps it there.
    if (!box->hasFocus()) box->setCursorPosition(0);
}

void Show(QLineEdit *box, double value) {
    SetText(box, BoxForm(Defined(value, "a figure is out of range")));
}

int TextRoom(const QLineEdit *box) {
    // The width QLineEdit draws text in: its contents less the frame, the
    // text margins and its own margin.
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = box->contentsRect();
    frame.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
    const QMargins margins = box->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
}

void TipWhenClipped(const Boxes &boxes) {
    for (const BoxCaption &c : kBoxCaptions) {
        QLineEdit *box = boxes.*c.box;
        // The boxes keep their size and font, so the room and the metrics are
        // taken once.
        auto tip = [box, room = TextRoom(box), metrics = QFontMetrics(box->font())] {
            const QString text = box->text();
            const QString wanted = metrics.horizontalAdvance(text) <= room ? QString() : text;
            if (box->toolTip() != wanted) box->setToolTip(wanted);
        };
        // Measuring text is costly next to a write: a command that writes a
        // box many times (a sweep writes ZX and SWR OUT per point) brings its
        // tooltip up to date once, when it ends.
        QObject::connect(box, &QLineEdit::textChanged, box, [box, tip] {
            if (g_record)
                g_record->Defer(box, tip);
            else
                tip();
        });
        tip();
    }
}

WriteRecord::WriteRecord() : outer_(g_record) {
    g_record = this;
}

WriteRecord::~WriteRecord() {
    g_record = outer_;
    for (auto &[box, update] : deferred_)
        if (box) update();
}

void WriteRecord::Defer(QLineEdit *box, std::function<void()> update) {
    WriteRecord *outermost = this;
    while (outermost->outer_)
        outermost = outermost->outer_;
    for (const auto &[deferred, _] : outermost->deferred_)
        if (deferred == box) return;
    outermost->deferred_.emplace_back(box, std::move(update));
}

void WriteRecord::Note(const QLineEdit *box) {
    for (WriteRecord *r = this; r; r = r->outer_)
        r->written_.insert(box);
}

} // namespace varnok
