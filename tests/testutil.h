// Helpers of the window tests: the main window's boxes, typing and pressing
// by object name. The helpers that need no window are in coreutil.h.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/varnok.h"
#include "coreutil.h"

namespace testutil {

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
