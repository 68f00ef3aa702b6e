#include "ui/commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <utility>

#include "core/numtext.h"

namespace varnok {

namespace {

// The colour of a "No result" on the status line: dark red, readable on the
// window's grey.
const QColor kNoResultColor(160, 0, 0);

// What a box whose text is not wholly a number is read as, and how to write
// it: "FRQ reads '3,8' as 3; write 3.8". Null when the text, blanks around it
// dropped, is a number or empty.
QString ReadNote(const Boxes &boxes, const QLineEdit *box) {
    const QString text = box->text().trimmed();
    if (text.isEmpty() || IsDecimalNumber(text.toStdString())) return {};
    QString note = QStringLiteral("%1 reads '%2' as %3")
                       .arg(QString::fromUtf8(Caption(boxes, box)), text,
                            QString::fromStdString(BoxForm(Num(box))));
    QString dotted = text;
    dotted.replace(',', '.');
    if (dotted != text && IsDecimalNumber(dotted.toStdString()))
        return note + "; write " + dotted;
    return note + "; write the number alone";
}

} // namespace

Commands::Commands(QStatusBar *line) : line_(line) {
    // Both stay in the line at their size, empty while there is nothing to
    // say, so that the window keeps its size when a message comes and goes.
    const int size = line->style()->pixelMetric(QStyle::PM_SmallIconSize);
    sign_ = new QLabel(line);
    sign_->setObjectName("NoResultSign");
    sign_->setFixedSize(size, size);
    text_ = new QLabel(line);
    text_->setObjectName("NoResultText");
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette p = text_->palette();
    p.setColor(QPalette::WindowText, kNoResultColor);
    text_->setPalette(p);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    line->addWidget(sign_);
    line->addWidget(text_, 1);
}

void Commands::Reads(const Boxes &boxes, std::span<const Input> inputs) {
    boxes_ = &boxes;
    inputs_ = inputs;
    for (const Input &in : inputs)
        if (const QString note = ReadNote(boxes, boxes.*in.box); !note.isEmpty()) Note(note);
}

void Commands::Note(const QString &text) {
    if (!notes_.contains(text)) notes_ << text;
}

void Commands::Writes(std::vector<QLineEdit *> results) {
    results_ = std::move(results);
    if (record_) record_->Forget();
}

void Commands::NoteNoResult(const NoResult &e) {
    if (!noted_) why_ = boxes_ ? Named(e, *boxes_, inputs_) : e.why;
    noted_ = true;
}

void Commands::Run(const std::function<void()> &body) {
    noted_ = false;
    why_.clear();
    notes_.clear();
    boxes_ = nullptr;
    inputs_ = {};
    results_.clear();
    WriteRecord record;
    WriteRecord *outer = std::exchange(record_, &record);
    try {
        body();
    } catch (const NoResult &e) {
        NoteNoResult(e);
    }
    record_ = outer;
    if (noted_) {
        for (QLineEdit *box : results_)
            if (!record.Wrote(box)) SetText(box, "");
        ShowStatus(QString::fromStdString("No result: " + why_));
    } else {
        ShowStatus(notes_.join(QStringLiteral("; ")), false);
    }
}

void Commands::ShowStatus(const QString &text, bool warning) {
    if (text.isEmpty() || !warning) {
        sign_->clear();
    } else {
        const QIcon sign = line_->style()->standardIcon(QStyle::SP_MessageBoxWarning);
        sign_->setPixmap(sign.pixmap(sign_->size()));
    }
    // A "No result" in dark red and bold; a note in the window's own text.
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText,
                     warning ? kNoResultColor : line_->palette().color(QPalette::WindowText));
    text_->setPalette(palette);
    QFont font = text_->font();
    font.setBold(warning);
    text_->setFont(font);
    text_->setText(text);
    text_->setToolTip(text); // whole, where the line is too short for it
    sign_->setAccessibleName(text.isEmpty() || !warning ? QString() : QStringLiteral("Warning"));
}

QString Commands::StatusText() const {
    return text_->text();
}

void Commands::OnClick(QAbstractButton *button, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, handler = std::move(handler)] { Run(handler); });
}

void Commands::OnTriggered(QAction *action, std::function<void()> handler) {
    QObject::connect(action, &QAction::triggered, action,
                     [this, handler = std::move(handler)] { Run(handler); });
}

} // namespace varnok
