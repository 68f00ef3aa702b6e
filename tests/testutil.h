// Helpers of the window tests: the main window's boxes, typing and pressing
// by object name. The helpers that need no window are in coreutil.h.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/varnok.h"
#include "coreutil.h"

// The copies of data/ built into the program (ui/CMakeLists.txt), which a
// test takes away to see what a program without them does.
inline void RemoveBuiltInData() {
    Q_CLEANUP_RESOURCE(varnok_shipped);
}
inline void RestoreBuiltInData() {
    Q_INIT_RESOURCE(varnok_shipped);
}

namespace testutil {

// The program's settings kept in a folder of the test program's own (QSettings
// and QStandardPaths both point there), so that nothing a test remembers
// reaches the user's settings: Enter() once, in initTestCase; Clear() before
// each test that must start with nothing remembered.
class SettingsSandbox {
public:
    void Enter() const {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }
    static void Clear() {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "varnok", "varnok").clear();
    }
    QString File(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// For its lifetime, the program has no built-in copies of the shipped texts:
// what is not in the working or installed data folder is missing.
class WithoutBuiltInData {
  public:
    WithoutBuiltInData() { RemoveBuiltInData(); }
    ~WithoutBuiltInData() { RestoreBuiltInData(); }
    WithoutBuiltInData(const WithoutBuiltInData &) = delete;
    WithoutBuiltInData &operator=(const WithoutBuiltInData &) = delete;
};

// What the main window or a view says, when a test does not look at it.
inline constexpr auto kQuiet = [](const QString &, const QString &) {};

using MessageSink = std::function<void(const QString &title, const QString &text)>;

// The main window, shown and exposed, what it says going to `say`.
inline std::unique_ptr<VARNOK> ShowMainWindow(MessageSink say = kQuiet) {
    auto w = std::make_unique<VARNOK>();
    w->ShowMessage = std::move(say);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qFatal("main window not shown");
    return w;
}

// What is said, its text added to `said`.
inline MessageSink CollectInto(QStringList &said) {
    return [&said](const QString &, const QString &text) { said << text; };
}

// What a window test keeps: the settings in a sandbox, a working folder of
// each case's own, and the main window of the case. The test class derives
// from it beside QObject and calls EnterSandbox() from initTestCase,
// StartCase() from init and EndCase() from cleanup.
class WindowCase {
  protected:
    SettingsSandbox config_;
    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;

    void EnterSandbox() const { config_.Enter(); }
    // Each case starts in an empty folder, with nothing remembered.
    void StartCase() {
        folder_ = std::make_unique<Folder>();
        config_.Clear();
    }
    void EndCase() {
        w_.reset();
        folder_.reset();
    }
    // A new main window, the one before it (if any) closed first so that what
    // it remembers is saved before the new one reads it.
    VARNOK &Window(MessageSink say = kQuiet) {
        w_.reset();
        w_ = ShowMainWindow(std::move(say));
        return *w_;
    }
};

inline QLineEdit *Box(QWidget *w, const char *name) {
    auto *box = w->findChild<QLineEdit *>(name);
    if (!box) qFatal("no box named %s", name);
    return box;
}

inline QString Text(QWidget *w, const char *name) {
    return Box(w, name)->text();
}

inline QString Caption(QWidget *w, const char *name) {
    auto *label = w->findChild<QLabel *>(name);
    if (!label) qFatal("no label named %s", name);
    return label->text();
}

// A mouse move over `w` without a button, delivered to it directly: the
// offscreen platform does not always pass QTest's moves on to a page that was
// just shown. (The real display's tests move the real mouse.)
inline void MoveMouse(QWidget *w, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Replaces the text of a box as a user does: select all, then type.
inline void Type(QWidget *w, const char *name, const QString &text) {
    QLineEdit *box = Box(w, name);
    box->setFocus();
    box->selectAll();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else if (ascii)
        QTest::keyClicks(box, text);
    else
        box->insert(text); // as an input method would
}

// Enters one band through the boxes, as a user does.
inline void EnterBand(QWidget *w, const char *band, const char *f0, const char *f1,
                      const char *r0 = "50", const char *x0 = "0", const char *r1 = "50",
                      const char *x1 = "0") {
    const std::pair<const char *, const char *> boxes[] = {
        {"BAND", band}, {"FRQ", f0},    {"LDR", r0},   {"LDX", x0},
        {"FRQEND", f1}, {"LDREND", r1}, {"LDXEND", x1}};
    for (auto [name, text] : boxes)
        Type(w, name, text);
}

// The feedline, source and power boxes.
inline void EnterLine(QWidget *w, const char *z0, const char *length, const char *vf,
                      const char *loss, const char *lossMhz, const char *source = "50",
                      const char *watts = "100") {
    const std::pair<const char *, const char *> boxes[] = {
        {"Z0", z0},          {"LENGTH", length}, {"VF", vf},    {"LOSS", loss},
        {"FRLOSS", lossMhz}, {"LNZ", source},    {"PWR", watts}};
    for (auto [name, text] : boxes)
        Type(w, name, text);
}

inline void Press(QWidget *w, const char *name) {
    auto *button = w->findChild<QPushButton *>(name);
    if (!button) qFatal("no button named %s", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void Choose(QWidget *w, const char *name) {
    auto *action = w->findChild<QAction *>(name);
    if (!action) qFatal("no menu entry named %s", name);
    action->trigger();
}

// The design texts of the load and feedline boxes, typed in after the first
// activation emptied them.
inline void TypeDesignValues(QWidget *w) {
    const std::pair<const char *, const char *> values[] = {
        {"BAND", "1"},     {"FRQ", "7"},       {"LDR", "503"}, {"LDX", "1233"},  {"FRQEND", "7.4"},
        {"LDREND", "987"}, {"LDXEND", "1656"}, {"COLOR", "1"}, {"LNZ", "50"},    {"PWR", "100"},
        {"Z0", "404.9"},   {"LENGTH", "36"},   {"VF", ".91"},  {"LOSS", ".152"}, {"FRLOSS", "30"}};
    for (auto [name, text] : values)
        Type(w, name, text);
}

} // namespace testutil
