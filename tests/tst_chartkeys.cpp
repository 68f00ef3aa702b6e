// The charts without a mouse: Tab reaches the SWR chart after every other
// control, its arrow keys read the curves as clicks on the same points do,
// the sweep view's charts and the planner's map read as hovering does, and
// each picture says in words what it shows.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include "chart/chartbox.h"
#include "planner/planchart.h"
#include "sweep/sweepchart.h"
#include "sweep/sweepview.h"
#include "testutil.h"

using namespace testutil;

namespace {

varnok::ChartBox *Chart(QWidget *w) {
    return w->findChild<varnok::ChartBox *>("Picture1");
}

// The design band as band 1 and a second band on 14 MHz, each with its own
// load, on the design feedline.
void EnterTwoBands(QWidget *w) {
    TypeDesignValues(w);
    EnterBand(w, "2", "14", "14.35", "300", "-400", "420", "-150");
    Type(w, "BAND", "1");
}

// What a readout leaves in the window: the readout boxes, and which band
// the band boxes show.
QStringList Readout(QWidget *w) {
    QStringList texts;
    for (const char *name : {"BAND", "FRQ", "FRQ1", "LAMDA", "ZX01", "ZINR", "ZINX", "SWRIN",
                             "LDRF", "LDXF", "SWROUT", "PWLOSS", "Pout", "VOLT", "AMPS", "COLOR"})
        texts << QStringLiteral("%1=%2").arg(name, Text(w, name));
    return texts;
}

void PressKeys(QWidget *target, const QString &keys) {
    static const QHash<QChar, Qt::Key> kKeys = {
        {'L', Qt::Key_Left}, {'R', Qt::Key_Right}, {'U', Qt::Key_Up},       {'D', Qt::Key_Down},
        {'H', Qt::Key_Home}, {'E', Qt::Key_End},   {'P', Qt::Key_PageDown}, {'Q', Qt::Key_PageUp}};
    for (QChar k : keys)
        QTest::keyClick(target, kKeys.value(k));
}

QString AccessibleText(QWidget *w, QAccessible::Text which) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(which) : QString();
}

} // namespace

class ChartKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<Folder> folder_;

  private slots:
    void init() { folder_ = std::make_unique<Folder>(); }
    void cleanup() { folder_.reset(); }

    // The chart comes after the last control of the window, and Tab goes on
    // from it to the first; a click on it does not take the focus.
    void tabReachesTheChartLast() {
        VARNOK w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.findChild<QWidget *>("Command5")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Chart(&w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("DESC"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), Chart(&w));
        Box(&w, "DESC")->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(Chart(&w), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!Chart(&w)->hasFocus());
    }

    // Keys pressed on the chart after PLOT ALL BANDS leave the window as a
    // click on the point they reach does. `keys`: R right, L left, U up,
    // D down, H home, E end. `band` is typed into BAND before the click
    // (across the whole chart a click reads the band in BAND).
    void keysReadAsAClick_data() {
        QTest::addColumn<bool>("fullWidth");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("band");
        QTest::addColumn<float>("x");
        QTest::newRow("first key: first point of band 1") << false << "R" << "" << 0.02f;
        QTest::newRow("two steps right") << false << "RRR" << "" << 0.2f;
        QTest::newRow("left stops at the first point") << false << "RLL" << "" << 0.01f;
        QTest::newRow("end of band 1") << false << "RE" << "" << 0.98f;
        QTest::newRow("down to band 2, same point") << false << "RRRRD" << "" << 1.3f;
        QTest::newRow("down stops at the last band") << false << "RDDR" << "" << 1.1f;
        QTest::newRow("down and up again") << false << "RRDUR" << "" << 0.2f;
        QTest::newRow("home on band 2") << false << "RDEH" << "" << 1.01f;
        QTest::newRow("full width: point 3 of band 1") << true << "RRRR" << "1" << 3.0f;
        QTest::newRow("full width: down to band 2") << true << "RRDR" << "2" << 2.0f;
        QTest::newRow("full width: end of band 2") << true << "RDE" << "2" << 10.0f;
    }
    void keysReadAsAClick() {
        QFETCH(bool, fullWidth);
        QFETCH(QString, keys);
        QFETCH(QString, band);
        QFETCH(float, x);
        auto plotted = [fullWidth](VARNOK &w) {
            w.show();
            EnterTwoBands(&w);
            if (fullWidth) w.findChild<QRadioButton *>("Option1")->setChecked(true);
            Press(&w, "Command3");
        };
        VARNOK byKeys;
        plotted(byKeys);
        Chart(&byKeys)->setFocus(Qt::TabFocusReason);
        PressKeys(Chart(&byKeys), keys);
        const QStringList read = Readout(&byKeys);

        VARNOK byClick;
        plotted(byClick);
        if (!band.isEmpty()) Type(&byClick, "BAND", band);
        byClick.Picture1_MouseDown(1, 0, x, 7.5f);
        QCOMPARE(read, Readout(&byClick));
        QVERIFY(!Text(&byKeys, "FRQ1").isEmpty());
    }

    // The cursor is drawn while the chart has the keys, over the picture and
    // not into it: with the focus elsewhere the chart is as a click on the
    // same point leaves it (the click's re-plot draws the grid again).
    void cursorShowsOnlyWithTheKeys() {
        VARNOK w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        EnterTwoBands(&w);
        Press(&w, "Command3");
        w.Picture1_MouseDown(1, 0, 0.2f, 7.5f);
        Box(&w, "DESC")->setFocus(Qt::TabFocusReason);
        const QImage plotted = Chart(&w)->grab().toImage();
        Chart(&w)->setFocus(Qt::TabFocusReason);
        // The keys go on from the point clicked: there and back.
        PressKeys(Chart(&w), "RL");
        QVERIFY(Chart(&w)->KeyCursor());
        QCOMPARE(Chart(&w)->KeyCursor()->x(), 0.2);
        QVERIFY(Chart(&w)->grab().toImage() != plotted);
        Box(&w, "DESC")->setFocus(Qt::TabFocusReason);
        QCOMPARE(Chart(&w)->grab().toImage(), plotted);
    }

    // The chart says what it shows (each band, its range, its lowest SWR),
    // and after a key the readout of the point is in its name.
    void chartSaysWhatItShows() {
        VARNOK w;
        w.show();
        EnterTwoBands(&w);
        QVERIFY(AccessibleText(Chart(&w), QAccessible::Description).contains("No curves"));
        Press(&w, "Command3");
        const QString description = AccessibleText(Chart(&w), QAccessible::Description);
        QVERIFY2(description.contains("Band 1, 7 to 7.4 MHz, lowest SWR"), qPrintable(description));
        QVERIFY2(description.contains("Band 2, 14 to 14.35 MHz, lowest SWR"),
                 qPrintable(description));
        Chart(&w)->setFocus(Qt::TabFocusReason);
        PressKeys(Chart(&w), "RDR");
        const QString name = AccessibleText(Chart(&w), QAccessible::Name);
        QVERIFY2(name.startsWith("SWR chart: Band 2, point 2 of 11: " + Text(&w, "FRQ1") +
                                 " MHz, SWR " + Text(&w, "SWRIN") + " at the transmitter"),
                 qPrintable(name));
        Press(&w, "Command2");
        QVERIFY(AccessibleText(Chart(&w), QAccessible::Description).contains("No curves"));
        QCOMPARE(AccessibleText(Chart(&w), QAccessible::Name), QString("SWR chart"));
    }

    // T on the chart shows the sweep view at its band table.
    void tShowsTheBandTable() {
        VARNOK w;
        w.show();
        EnterTwoBands(&w);
        Chart(&w)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Chart(&w), Qt::Key_T);
        auto *view = w.findChild<varnok::SweepView *>("SweepView");
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->CurrentPage(), varnok::SweepView::Page::Table);
    }

    // The sweep view's charts: keys mark points as hovering does, with the
    // same readout under the chart. (band, point) of the point reached.
    void sweepChartKeysReadAsHovering_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("point"); // -1: the last
        QTest::newRow("SWR: first key") << "SweepSwrChart" << "R" << 0 << 0;
        QTest::newRow("SWR: two right") << "SweepSwrChart" << "RRR" << 0 << 2;
        QTest::newRow("SWR: end") << "SweepSwrChart" << "RE" << 0 << -1;
        QTest::newRow("SWR: down at the end") << "SweepSwrChart" << "RED" << 1 << -1;
        QTest::newRow("SWR: down and back") << "SweepSwrChart" << "RDUR" << 0 << 1;
        // A tenth of the band's 201 points.
        QTest::newRow("SWR: page down") << "SweepSwrChart" << "RP" << 0 << 20;
        QTest::newRow("SWR: page up stops at the first") << "SweepSwrChart" << "RRRQ" << 0 << 0;
        QTest::newRow("Smith: down to the antenna") << "SweepSmithChart" << "RRD" << 0 << 1;
    }
    void sweepChartKeysReadAsHovering() {
        QFETCH(QString, chart);
        QFETCH(QString, keys);
        QFETCH(int, band);
        QFETCH(int, point);
        VARNOK w;
        w.show();
        EnterTwoBands(&w);
        Choose(&w, "mnuSweepView");
        auto *view = w.findChild<varnok::SweepView *>("SweepView");
        QVERIFY(view);
        view->RecomputeNow();
        auto *c = view->findChild<varnok::SweepChart *>(chart);
        view->ShowPage(c->ChartKind() == varnok::SweepChart::Kind::Smith
                           ? varnok::SweepView::Page::Smith
                           : varnok::SweepView::Page::Swr);
        QVERIFY(QTest::qWaitForWindowExposed(view));
        auto *readout = view->findChild<QLabel *>("SweepReadout");
        c->setFocus(Qt::TabFocusReason);
        PressKeys(c, keys);
        const auto hit = c->Hovered();
        QVERIFY(hit);
        const int last = static_cast<int>(view->Results().Bands()[band].points.size()) - 1;
        QCOMPARE(hit->band, band);
        QCOMPARE(hit->point, point < 0 ? last : point);
        const QString byKeys = readout->text();
        QVERIFY(AccessibleText(c, QAccessible::Name).endsWith(varnok::PointReadout(view->Results(), *hit)));

        // The mouse away and back over the same point.
        const QPointF at = *c->PlaceOf(*hit);
        MoveMouse(c, QPointF(-50, -50));
        QVERIFY(readout->text() != byKeys);
        MoveMouse(c, at);
        QCOMPARE(readout->text(), byKeys);
    }

    // Each page of the sweep view names the bands and their lowest SWR.
    void sweepChartsSayWhatTheyShow() {
        VARNOK w;
        w.show();
        EnterTwoBands(&w);
        Choose(&w, "mnuSweepView");
        auto *view = w.findChild<varnok::SweepView *>("SweepView");
        view->RecomputeNow();
        for (const char *name : {"SweepSwrChart", "SweepSmithChart"}) {
            const QString d = AccessibleText(view->findChild<QWidget *>(name), QAccessible::Description);
            QVERIFY2(d.contains("Band 1, 7 \u2013 7.4 MHz: lowest SWR at the transmitter"), qPrintable(d));
            QVERIFY2(d.contains("Band 2, 14 \u2013 14.35 MHz: lowest SWR"), qPrintable(d));
        }
        const QString station =
            AccessibleText(view->findChild<QWidget *>("SweepStationChart"), QAccessible::Description);
        QVERIFY2(station.contains("Band 1") && station.contains("Band 2") &&
                     station.contains("tuner"),
                 qPrintable(station));
    }

    // The planner's map on a plan of three lengths and two bands, band 2
    // matched nowhere: keys read each cell as the mouse over it does, and
    // Enter chooses the length a click there chooses.
    void planMapKeysReadAsTheMouse_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("length");
        QTest::newRow("first key: all bands at LENGTH") << "R" << 0 << 1;
        QTest::newRow("right") << "RR" << 0 << 2;
        QTest::newRow("right stops at the last length") << "RRR" << 0 << 2;
        QTest::newRow("home, down to band 1") << "RHD" << 1 << 0;
        QTest::newRow("down to band 2, stops there") << "RDDD" << 2 << 1;
        QTest::newRow("up stops at all bands") << "RDUU" << 0 << 1;
    }
    void planMapKeysReadAsTheMouse() {
        QFETCH(QString, keys);
        QFETCH(int, row);
        QFETCH(int, length);
        varnok::PlanChart chart;
        varnok::PlanPicture picture;
        picture.plan.lengths = {60, 65, 70};
        picture.plan.bandCount = 2;
        for (int k = 0; k < 3; ++k) {
            varnok::PlanCell one, two;
            one.matched = true;
            one.matchedPoints = 11;
            one.totalLossDb = 0.5 + k;
            two.matchedPoints = 3;
            picture.plan.cells.push_back(one);
            picture.plan.cells.push_back(two);
        }
        picture.bandNames = {"Band 1", "Band 2"};
        picture.currentFeet = 64;
        chart.SetPicture(picture);
        chart.resize(600, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QString read;
        double chosen = 0;
        chart.Readout = [&read](const QString &text) { read = text; };
        chart.Chosen = [&chosen](double feet) { chosen = feet; };
        chart.setFocus(Qt::TabFocusReason);
        PressKeys(&chart, keys);
        QVERIFY(chart.KeyCursor());
        QCOMPARE(chart.KeyCursor()->row, row);
        QCOMPARE(chart.KeyCursor()->length, length);
        QTest::keyClick(&chart, Qt::Key_Return);
        const double byKeys = chosen;

        // The middle of that cell, under the mouse.
        const varnok::PlanLayout l =
            varnok::LayOut(chart.Picture(), QRectF(chart.rect()), QFontMetricsF(chart.font()));
        const QPointF at(l.X(picture.plan.lengths[length]), l.rows.top() + (row + 0.5) * l.rowHeight);
        QCOMPARE(read, chart.ReadoutAt(at));
        QVERIFY(AccessibleText(&chart, QAccessible::Name).endsWith(read));
        chosen = 0;
        QTest::mouseClick(&chart, Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(byKeys, chosen);
        QCOMPARE(byKeys, picture.plan.lengths[length]);

        const QString d = AccessibleText(&chart, QAccessible::Description);
        QVERIFY2(d.contains("Not matched at any length: Band 2."), qPrintable(d));
        QVERIFY2(d.contains("At no length does every band match."), qPrintable(d));
    }
};

QTEST_MAIN(ChartKeys)
#include "tst_chartkeys.moc"
