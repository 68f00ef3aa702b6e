// Every control a keyboard can reach has a name a screen reader speaks, in
// every window: the names are read as assistive technology reads them,
// through Qt's accessibility interfaces.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>

#include "testutil.h"

using namespace testutil;

namespace {

// The accessible name of `w` as a screen reader gets it.
QString SpokenName(QObject *o) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// "Window/child" paths of the focusable, shown controls of `window` that a
// screen reader would announce without a name. Qt's own inner parts (a spin
// box's edit line, a scroll area's viewport) are spoken through their owner;
// a tab bar is spoken tab by tab.
QStringList Unnamed(QWidget *window) {
    QStringList out;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) || w->focusPolicy() == Qt::NoFocus) continue;
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (w->window() != window) continue; // a window of its own is walked by itself
        const QString where = window->objectName() + "/" +
                              (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                         : w->objectName());
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int k = 0; k < tabs->count(); ++k)
                if (tabs->tabText(k).remove('&').trimmed().isEmpty()) out << where + QString("[%1]").arg(k);
            continue;
        }
        if (SpokenName(w).isEmpty()) out << where;
    }
    return out;
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT

    SettingsSandbox settings_;

  private slots:
    void initTestCase() { settings_.Enter(); }

    // The check itself finds a control without a name, and passes one whose
    // name comes from its text or its label.
    void theCheckFindsAnUnnamedControl() {
        QWidget form;
        form.setObjectName("Fixture");
        auto *column = new QVBoxLayout(&form);
        auto *nameless = new QLineEdit(&form);
        nameless->setObjectName("Nameless");
        auto *named = new QLineEdit(&form);
        named->setObjectName("Named");
        named->setAccessibleName("Feedline impedance ZR, ohms");
        auto *button = new QPushButton("&Use", &form);
        button->setObjectName("UseButton");
        column->addWidget(nameless);
        column->addWidget(named);
        column->addWidget(button);
        form.show();
        QCOMPARE(Unnamed(&form), QStringList{"Fixture/Nameless"});
    }

    // The main window and every window its menus open without a dialog of
    // their own.
    void everyWindowNamesEveryControl_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QString() << "VARNOK";
        QTest::newRow("sweep view") << "mnuSweepView" << "SweepView";
        QTest::newRow("tuner") << "mnuTuner" << "TunerWindow";
        QTest::newRow("length planner") << "mnuLengthPlanner" << "LengthPlanner";
        QTest::newRow("cable chooser") << "mnuChooseFeedline" << "FeedlineChooser";
        QTest::newRow("open form") << "mnuOpen" << "OPENFORM";
        QTest::newRow("save form") << "mnuSaveas" << "SAVEFORM";
        QTest::newRow("help") << "mnuIntro" << "Intro";
        QTest::newRow("parallel lines") << "mnuParallel" << "Parallel";
        QTest::newRow("coax") << "mnuCoax" << "Coax";
        QTest::newRow("doublet form") << "mnuSweepView,mnuSweepDoublet" << "SweepDoublet";
    }
    void everyWindowNamesEveryControl() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        SettingsSandbox::Clear();
        VARNOK w;
        w.ShowMessage = [](const QString &, const QString &) {};
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *target = &w;
        if (!entry.isEmpty()) {
            // "a,b": entry b of the window entry a opens.
            for (const QString &e : entry.split(','))
                Choose(&w, e.toLatin1().constData());
            target = nullptr;
            // The verdict is the check below, which names the entry.
            static_cast<void>(QTest::qWaitFor([&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == window) target = top;
                return target != nullptr;
            }));
            QVERIFY2(target, qPrintable(entry + " opened no window"));
        }
        const QStringList unnamed = Unnamed(target);
        QVERIFY2(unnamed.isEmpty(), qPrintable("without a spoken name: " + unnamed.join(", ")));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &w) top->close();
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
