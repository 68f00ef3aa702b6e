// Runs VARNOK in the current directory for the tests that need a user other
// than the one running them (tst_unprivileged starts it through setpriv):
//
//   unprivileged_session ANSWER STEP...
//
// The window starts offscreen and reads its last-state file as the program
// does; then each STEP runs in turn:
//   a menu entry's object name   chooses it (nmuSave, mnuExit, ...)
//   BOX=TEXT                     sets the text of the main window's box BOX
//   saveas=NAME                  saves under NAME through the Save-as window
// Every message and question goes to standard output, one line each, as
// "message TITLE: TEXT" or "question TITLE: TEXT"; each question gets ANSWER
// ("yes" or "no"). The last line says whether the main window is "open" or
// "closed".
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "app/varnok.h"

namespace {

void Say(const char *kind, const QString &title, const QString &text) {
    QString line = title + ": " + text;
    line.replace('\n', ' ');
    std::printf("%s %s\n", kind, line.toUtf8().constData());
    std::fflush(stdout);
}

bool SetBox(QWidget *window, const QString &name, const QString &text) {
    auto *box = window->findChild<QLineEdit *>(name);
    if (!box) return false;
    box->setText(text);
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || (args[1] != "yes" && args[1] != "no")) {
        std::fputs("usage: unprivileged_session yes|no STEP...\n", stderr);
        return 2;
    }
    const bool answer = args[1] == "yes";

    VARNOK w;
    w.ShowMessage = [](const QString &title, const QString &text) { Say("message", title, text); };
    w.AskQuestion = [answer](const QString &title, const QString &text,
                             QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        Say("question", title, text);
        return answer ? QMessageBox::Yes : QMessageBox::No;
    };
    w.show();
    QCoreApplication::sendPostedEvents(); // the start-up's message, if any

    for (const QString &step : args.mid(2)) {
        const qsizetype equals = step.indexOf('=');
        bool done = false;
        if (step.startsWith("saveas=")) {
            if (auto *entry = w.findChild<QAction *>("mnuSaveas")) entry->trigger();
            QWidget *form = w.findChild<QWidget *>("SAVEFORM");
            auto *button = form ? form->findChild<QPushButton *>("Command1") : nullptr;
            done = button && SetBox(form, "SAVEDATA", step.mid(7));
            if (done) button->click();
        } else if (equals > 0) {
            done = SetBox(&w, step.left(equals), step.mid(equals + 1));
        } else if (auto *entry = w.findChild<QAction *>(step)) {
            entry->trigger();
            done = true;
        }
        if (!done) {
            std::fprintf(stderr, "no such step: %s\n", qPrintable(step));
            return 2;
        }
        QCoreApplication::sendPostedEvents();
    }
    std::puts(w.isVisible() ? "open" : "closed");
    return 0;
}
