/*
 * Qt helpers shared by the windows. Face and InterfaceFace build fonts, and UseInterfaceFace
 * installs the interface font application-wide. ActivationTracker filters every application event,
 * counts the main window and the registered windows as the program's own, and calls the main
 * window's handlers only when activation crosses between it and one of them. LostFocusFilter and
 * AltKeyFilter are private event filters behind OnLostFocus, OnEditedAndLeft and
 * KeepAltFromTyping. MakeButton and MakeLine place widgets from twip coordinates.
 */
#include "ui/toolkit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace varnok {

QFont Face(double points) {
    QFont f(kFaceName);
    f.setPointSizeF(points);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont InterfaceFace() {
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                   QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Keeps a fixed-pitch flag inherited from the application font from steering the match toward
    // a monospaced face.
    f.setFixedPitch(false);
    return f;
}

void UseInterfaceFace() {
    QApplication::setFont(InterfaceFace());
}

ActivationTracker::ActivationTracker(QWidget *main, std::function<void()> activate,
                                     std::function<void()> deactivate)
    : main_(main), activate_(std::move(activate)), deactivate_(std::move(deactivate)) {
    // Application-wide, so that WindowActivate and Hide reach it for every window without each
    // window installing anything.
    qApp->installEventFilter(this);
}

ActivationTracker::~ActivationTracker() {
    qApp->removeEventFilter(this);
}

void ActivationTracker::Register(QWidget *window) {
    // Drops windows already destroyed before adding. Registering the main window or a window that
    // is already listed adds nothing.
    std::erase_if(windows_, [](const QPointer<QWidget> &w) { return w.isNull(); });
    if (!IsProgramWindow(window)) windows_.emplace_back(window);
}

bool ActivationTracker::IsProgramWindow(QObject *object) const {
    if (object == main_) return true;
    for (const auto &w : windows_)
        if (w == object) return true;
    return false;
}

void ActivationTracker::MakeActive(QWidget *window) {
    // This early return is what makes Qt's later asynchronous report a no-op after ShowWindow or a
    // Hide has already made the change.
    if (window == active_) return;
    QWidget *from = active_;
    active_ = window;
    // Main to dialog calls deactivate, dialog to dialog2 calls nothing, and dialog back to main
    // calls activate.
    if (from == main_ && window != main_) deactivate_();
    if (window == main_) activate_();
}

void ActivationTracker::ShowWindow(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
    MakeActive(window);
}

bool ActivationTracker::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // IsProgramWindow matches only main_ or registered widgets, so watched is one of those
        // QWidgets here.
        if (IsProgramWindow(watched)) MakeActive(static_cast<QWidget *>(watched));
        break;
    case QEvent::Hide:
        // A secondary window that goes away hands the activation back to the
        // main window, as the user sees it on the desktop.
        if (watched != main_ && watched == active_ && IsProgramWindow(watched) &&
            main_->isVisible()) {
            main_->activateWindow();
            MakeActive(main_);
        }
        break;
    default:
        break;
    }
    // Never consumes an event, so Qt and the windows still see every activation and hide.
    return false;
}

namespace {

// Focus changes that do not count as the user leaving or entering a box: to or
// from another program, a popup or the menu bar.
bool CountsAsLeaving(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

class LostFocusFilter : public QObject {
  public:
    LostFocusFilter(QWidget *box, std::function<void()> lost, std::function<void()> entered = {})
        : QObject(box), lost_(std::move(lost)), entered_(std::move(entered)) {}

  protected:
    // Watches only the box it is installed on and always returns false, so the box keeps its
    // normal focus handling.
    bool eventFilter(QObject *, QEvent *event) override {
        const bool in = event->type() == QEvent::FocusIn;
        if (!in && event->type() != QEvent::FocusOut) return false;
        if (!CountsAsLeaving(static_cast<QFocusEvent *>(event)->reason())) return false;
        if (!in)
            lost_();
        else if (entered_)
            entered_();
        return false;
    }

  private:
    std::function<void()> lost_, entered_;
};

class AltKeyFilter : public QObject {
  public:
    explicit AltKeyFilter(QObject *owner) : QObject(owner) { qApp->installEventFilter(this); }
    ~AltKeyFilter() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit *>(watched)) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Returning true swallows the key. Alt+F never types "f", while AltGr keys, which carry
        // Ctrl and Alt together, still type.
        return mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier) &&
               !key->text().isEmpty() && key->text().at(0).isPrint();
    }
};

} // namespace

void OnLostFocus(QWidget *box, std::function<void()> handler) {
    // The filter is a child of the box and is deleted with it.
    box->installEventFilter(new LostFocusFilter(box, std::move(handler)));
}

void OnEditedAndLeft(QLineEdit *box, std::function<void()> handler) {
    // Shared by the textChanged slot and the filter, so each box has its own flag that outlives
    // this call.
    auto edited = std::make_shared<bool>(false);
    QObject::connect(box, &QLineEdit::textChanged, box, [box, edited] {
        // A setText while the box is unfocused does not count as an edit.
        if (box->hasFocus()) *edited = true;
    });
    auto lost = [edited, handler = std::move(handler)] {
        if (!*edited) return;
        *edited = false;
        handler();
    };
    // Entering from another control clears the flag, so only changes made since that entry lead to
    // a call.
    box->installEventFilter(new LostFocusFilter(box, lost, [edited] { *edited = false; }));
}

void KeepAltFromTyping(QObject *owner) {
    // A child of owner: it is destroyed with owner, and its destructor removes the application
    // filter.
    new AltKeyFilter(owner);
}

void ShowFocusWithoutFrame(QLineEdit *box) {
    // A transparent border of the same width keeps the text where it is.
    box->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid transparent; }"
                                      "QLineEdit:focus { border: 1px solid palette(highlight); }"));
}

QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, QRect place) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    // Without this, a button that gets the focus in a dialog could become the default and take
    // Enter.
    b->setAutoDefault(false);
    return b;
}

QWidget *MakeLine(QWidget *parent, const char *name, int x1, int y1, int x2, int y2) {
    auto *line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    // With background autofill, the frame is painted in the text colour, which draws the rule.
    p.setColor(QPalette::Window, p.color(QPalette::WindowText));
    line->setPalette(p);
    const QRect a = Twips(x1, y1, 0, 0), b = Twips(x2, y2, 0, 0);
    // Both corners are inclusive, so a rule from (0,150) to (1500,150) twips becomes pixels (0,10)
    // to (100,10), a 101×1 rectangle. normalized() also accepts the points in reverse order.
    line->setGeometry(QRect(a.topLeft(), b.topLeft()).normalized());
    return line;
}

} // namespace varnok
