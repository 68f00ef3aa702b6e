// Measured antennas in the sweep view: added from an analyser's file through
// the File menu, carried through the main window's feedline and shown in every
// page and export after the bands, removed again, remembered by path for the
// next view, and turned into a band of the main window by "Use as band".
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "sweep/sweepchart.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepChart;
using varnok::SweepHit;
using varnok::SweepView;
using Page = varnok::SweepView::Page;

namespace {

// A matched antenna: 50 Ω at three uneven frequencies, as Z normalised to
// R 50 (z = 1), the middle point a third of the way from the first to the last.
const QByteArray kMatched = "! analyser export\n# MHz Z RI R 50\n7.0 1 0\n7.1 1 0\n7.3 1 0\n";

} // namespace

class MeasuredViewTest : public QObject, private WindowCase {
    Q_OBJECT

  private:
    QStringList messages_; // what the main window was told

    VARNOK &Window() { return WindowCase::Window(CollectInto(messages_)); }

    // Adds a file through the menu entry, the file dialog answering `path`.
    static void AddThroughMenu(SweepView *v, const QString &path) {
        v->AskOpenFileName = [path](const QString &, const QString &, const QString &filters) {
            if (!filters.contains("*.s1p *.csv")) qFatal("the dialog offers no measurements");
            return path;
        };
        Choose(v, "mnuSweepAddMeasured");
    }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() {
        StartCase();
        messages_.clear();
    }
    void cleanup() { EndCase(); }

    // A matched 50 Ω antenna through a 50 Ω line fed from 50 Ω: SWR 1 at
    // both ends at every measured frequency. With loss the line's own
    // impedance is a little off 50 Ω (R0·(β − jα)/β0, α/β about 0.008 here),
    // which leaves the transmitter an SWR just above 1 (1.0074 at 7 MHz, worked
    // separately from the hyperbolic line formula).
    void matchedLoadGivesSwrOne_data() {
        QTest::addColumn<QString>("loss");
        QTest::addColumn<double>("txTolerance");
        QTest::newRow("lossless") << "0" << 1e-9;
        QTest::newRow("lossy") << "1" << 0.02;
    }
    void matchedLoadGivesSwrOne() {
        QFETCH(QString, loss);
        QFETCH(double, txTolerance);
        VARNOK &w = Window();
        EnterLine(&w, "50", "100", ".66", qPrintable(loss), "30");
        EnterBand(&w, "1", "14", "14.35", "60", "10", "70", "20");
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        QVERIFY(Put(folder_->File("matched.s1p"), kMatched));
        AddThroughMenu(v, folder_->File("matched.s1p"));

        const auto &bands = v->Results().Bands();
        QCOMPARE(int(bands.size()), 2); // the band, then the measurement
        QVERIFY(!bands[0].Measured());
        const auto &m = bands[1];
        QVERIFY(m.Measured());
        QCOMPARE(QString::fromStdString(m.name), QString("matched.s1p"));
        QCOMPARE(int(m.points.size()), 3);
        const double mhz[] = {7.0, 7.1, 7.3};
        for (int i = 0; i < 3; ++i) {
            const auto &pt = m.points[i];
            QVERIFY2(pt.Ok(), pt.why);
            QCOMPARE(pt.mhz, mhz[i]);
            QVERIFY(std::abs(pt.load.Re - 50) < 1e-12 && std::abs(pt.load.Im) < 1e-12);
            QVERIFY2(std::abs(*pt.swrAnt - 1) < 1e-9, qPrintable(QString::number(*pt.swrAnt)));
            QVERIFY2(std::abs(*pt.swrTx - 1) < txTolerance,
                     qPrintable(QString::number(*pt.swrTx, 'g', 17)));
        }

        // The band table: a row named by the file, after the band's.
        QCOMPARE(v->Table()->rowCount(), 2);
        QCOMPARE(v->Table()->item(1, 0)->text(), QString("M1 matched.s1p"));
        QCOMPARE(v->Table()->item(1, 1)->text(), QString("7 \u2013 7.3"));
        QCOMPARE(v->Table()->item(1, 2)->text(), txTolerance < 0.01 ? "1.00" : "1.01");

        // Its panel: the curve lies on the bottom line (SWR 1) and nowhere
        // near SWR 2; the panel's title names the file.
        const QSize size(900, 600);
        const QImage image = Render(v, Page::Swr, size);
        const auto layout = varnok::LayOutSwrChart(QRectF(QPointF(0, 0), QSizeF(size)),
                                                   v->Chart(Page::Swr)->Content());
        QCOMPARE(int(layout.panels.size()), 2);
        const QRectF plot = layout.panels[1].plot;
        const QColor colour = varnok::SweptColor(m);
        const int y1 = qRound(plot.bottom());
        const QRect atOne(qRound(plot.left()) + 5, y1 - 2, qRound(plot.width()) - 10, 5);
        QVERIFY2(CountNear(image, colour, atOne, 60) > plot.width() / 2,
                 qPrintable(QString::number(CountNear(image, colour, atOne, 60))));
        const int y2 = qRound(varnok::SwrY(plot, 2));
        QCOMPARE(CountNear(image, colour, QRect(atOne.left(), y2 - 3, atOne.width(), 7), 60), 0);
        QVERIFY(
            CountNear(image, colour,
                      QRect(qRound(plot.left()), qRound(plot.top()) - 20, qRound(plot.width()), 18),
                      60) > 20); // the title

        // The points lie at their frequencies: 7.1 MHz a third of the way.
        SweepChart *chart = v->Chart(Page::Swr);
        const auto screen =
            varnok::LayOutSwrChart(QRectF(QPointF(0, 0), QSizeF(chart->size())), chart->Content());
        const QRectF sp = screen.panels[1].plot;
        const auto place = chart->PlaceOf(SweepHit{1, 1, false});
        QVERIFY(place);
        QVERIFY2(std::abs(place->x() - (sp.left() + sp.width() / 3)) < 1e-6,
                 qPrintable(QString::number(place->x())));
        const auto hit = chart->PointAt(QPointF(sp.left() + sp.width() * 0.4, sp.center().y()));
        QVERIFY(hit && hit->band == 1 && hit->point == 1);

        // The hover readout names the file and the point.
        const QString readout = varnok::PointReadout(v->Results(), {1, 1, false});
        QVERIFY2(readout.startsWith("M1 matched.s1p, 7.1 MHz (measured point 2 of 3)"),
                 qPrintable(readout));

        // The Smith chart: the transmitter's curve at its centre, in the
        // measurement's colour.
        const QImage smith = Render(v, Page::Smith, size);
        const auto sl = varnok::LayOutSmithChart(QRectF(QPointF(0, 0), QSizeF(size)));
        const QPoint centre = sl.centre.toPoint();
        QVERIFY(CountNear(smith, colour, QRect(centre - QPoint(3, 3), QSize(7, 7)), 60) > 0);

        // The CSV names the file in its band column.
        QString why;
        QVERIFY2(v->SaveCsv(folder_->File("out.csv"), &why), qPrintable(why));
        const QList<QByteArray> lines = Contents(folder_->File("out.csv")).split('\n');
        const auto starting = [&lines](const QByteArray &head) {
            return int(std::count_if(lines.begin(), lines.end(),
                                     [&](const QByteArray &l) { return l.startsWith(head); }));
        };
        QCOMPARE(starting("1,"), 201);
        QCOMPARE(starting("\"M1 matched.s1p\","), 3);
        QCOMPARE(starting("\"M1 matched.s1p\",7.1,50,0,"), 1);
    }

    // A point at 0 MHz, or one the line gives no figures for, is a gap in
    // the curve, counted in the table, and the rest is drawn.
    void pointWithoutFiguresIsAGap() {
        VARNOK &w = Window();
        EnterLine(&w, "50", "100", ".66", "0", "30");
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        QVERIFY(Put(folder_->File("dc.csv"), "Freq(MHz),R,X\n0,50,0\n7,50,0\n7.2,50,0\n"));
        QVERIFY(v->AddMeasured(folder_->File("dc.csv")));
        const auto &m = v->Results().Bands().at(0);
        QVERIFY(!m.points[0].Ok());
        QVERIFY(m.points[1].Ok() && m.points[2].Ok());
        QCOMPARE(v->Table()->item(0, 9)->text(), QString("1"));
        QCOMPARE(v->Table()->item(0, 0)->text(), QString("M1 dc.csv"));
    }

    void removeMeasured() {
        VARNOK &w = Window();
        EnterLine(&w, "50", "100", ".66", "0", "30");
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        auto *remove = v->findChild<QMenu *>("mnuSweepRemoveMeasured");
        QVERIFY(remove && !remove->isEnabled());
        QVERIFY(Put(folder_->File("a.s1p"), kMatched));
        QVERIFY(Put(folder_->File("b.s1p"), "# MHz Z RI R 50\n14 2 0\n14.2 2 0\n"));
        AddThroughMenu(v, folder_->File("a.s1p"));
        AddThroughMenu(v, folder_->File("b.s1p"));
        QCOMPARE(v->MeasuredPaths(), QStringList({folder_->File("a.s1p"), folder_->File("b.s1p")}));
        QCOMPARE(int(v->Results().Bands().size()), 2);
        QVERIFY(remove->isEnabled());
        QCOMPARE(remove->actions().size(), 2);
        QCOMPARE(remove->actions()[1]->text(), QString("&2 M2 b.s1p"));

        Choose(v, "mnuSweepRemoveMeasured1");
        QCOMPARE(v->MeasuredPaths(), QStringList({folder_->File("b.s1p")}));
        const auto &bands = v->Results().Bands();
        QCOMPARE(int(bands.size()), 1);
        QCOMPARE(QString::fromStdString(bands[0].name), QString("b.s1p"));
        QCOMPARE(bands[0].measured, 1); // now the first
        QCOMPARE(v->Table()->rowCount(), 1);
        QCOMPARE(v->Table()->item(0, 0)->text(), QString("M1 b.s1p"));
        // SWR of 100 Ω against 50 Ω on a matched lossless line: 2 at both ends.
        QVERIFY(std::abs(*bands[0].points[0].swrTx - 2) < 1e-9);

        QVERIFY(!v->RemoveMeasured(1));
        QVERIFY(v->RemoveMeasured(0));
        QVERIFY(v->Results().Bands().empty());
        QVERIFY(!remove->isEnabled());
        QVERIFY(messages_.isEmpty());
    }

    // The same file added again is read afresh in its place.
    void addingAgainReadsAfresh() {
        VARNOK &w = Window();
        EnterLine(&w, "50", "100", ".66", "0", "30");
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        const QString path = folder_->File("a.s1p");
        QVERIFY(Put(path, kMatched));
        QVERIFY(v->AddMeasured(path));
        QVERIFY(Put(path, "# MHz Z RI R 50\n14 2 0\n14.2 2 0\n"));
        QVERIFY(v->AddMeasured(path));
        QCOMPARE(v->MeasuredPaths(), QStringList({path}));
        QCOMPARE(v->Results().Bands().at(0).points.at(0).mhz, 14.0);
    }

    // A file the reader refuses adds nothing; the message is the reader's,
    // naming the file, the line and what was wrong.
    void malformedFileAddsNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option word")
            << "bad.s1p" << QByteArray("# MHz S RI R 50 XYZ\n14 0 0\n")
            << "bad.s1p, line 1: unknown word \"XYZ\" in the option line";
        QTest::newRow("empty") << "empty.csv" << QByteArray() << "empty.csv: the file is empty";
        QTest::newRow("missing") << "" << QByteArray() << "gone.s1p: the file does not exist";
    }
    void malformedFileAddsNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        VARNOK &w = Window();
        SweepView *v = Open(w);
        QStringList told;
        v->ShowMessage = [&](const QString &, const QString &text) { told << text; };
        QVERIFY(Put(folder_->File("good.s1p"), kMatched));
        QVERIFY(v->AddMeasured(folder_->File("good.s1p")));
        const QString path = folder_->File(name.isEmpty() ? "gone.s1p" : name);
        if (!name.isEmpty()) QVERIFY(Put(path, bytes));
        AddThroughMenu(v, path);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(message), qPrintable(told[0]));
        QCOMPARE(v->MeasuredPaths(), QStringList({folder_->File("good.s1p")}));
        QCOMPARE(int(v->Results().Bands().size()), 1);
    }

    // The next view loads the measurements again; one that is gone is said
    // once, in one message, and dropped from the list.
    void reloadsByPath() {
        const QString a = folder_->File("a.s1p"), b = folder_->File("b.s1p"),
                      c = folder_->File("c.csv");
        QVERIFY(Put(a, kMatched));
        QVERIFY(Put(b, "# MHz Z RI R 50\n14 2 0\n14.2 2 0\n"));
        QVERIFY(Put(c, "Freq(MHz),R,X\n21,50,0\n21.4,50,0\n"));
        {
            VARNOK &w = Window();
            SweepView *v = Open(w);
            v->ShowMessage = kQuiet;
            for (const QString &path : {a, b, c})
                QVERIFY(v->AddMeasured(path));
            w_.reset();
        }
        QVERIFY(QFile::remove(b));
        QVERIFY(QFile::remove(c));
        {
            VARNOK &w = Window();
            SweepView *v = Open(w);
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_[0].contains(b) && messages_[0].contains(c) &&
                         !messages_[0].contains(a),
                     qPrintable(messages_[0]));
            QCOMPARE(v->MeasuredPaths(), QStringList({a}));
            QCOMPARE(int(v->Results().Bands().size()), 1);
            QCOMPARE(v->Table()->item(0, 0)->text(), QString("M1 a.s1p"));
            // Shown again from the menu: nothing said again.
            v->close();
            Open(w);
            QCOMPARE(messages_.size(), 1);
            w_.reset();
        }
        messages_.clear();
        VARNOK &w = Window();
        SweepView *v = Open(w);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('|')));
        QCOMPARE(v->MeasuredPaths(), QStringList({a}));
    }

    // "Use as band" fills the band's six boxes and the band table, R and X
    // interpolated between the measured points. Points: 7.0 MHz 50 − j10 Ω,
    // 7.1 MHz 60 + j10 Ω, 7.3 MHz 40 + j30 Ω (z = 1 − j0.2, 1.2 + j0.2,
    // 0.8 + j0.6 against 50 Ω). At 7.05 MHz, halfway between the first two:
    // 55 + j0; at 7.25 MHz, three quarters from 7.1 to 7.3: 45 + j25.
    void useAsBandFillsTheBoxes() {
        VARNOK &w = Window();
        EnterBand(&w, "1", "3.5", "3.8", "10", "1", "20", "2");
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        QVERIFY(
            Put(folder_->File("m.s1p"), "# MHz Z RI R 50\n7.0 1 -0.2\n7.1 1.2 0.2\n7.3 0.8 0.6\n"));
        QVERIFY(v->AddMeasured(folder_->File("m.s1p")));

        QString why;
        QVERIFY2(v->UseAsBand(0, 7.05, 7.25, 3, &why), qPrintable(why));
        QCOMPARE(Text(&w, "BAND"), QString("3"));
        const std::pair<const char *, const char *> expected[] = {
            {"FRQ", "7.05"},    {"LDR", "55"},    {"LDX", "0"},
            {"FRQEND", "7.25"}, {"LDREND", "45"}, {"LDXEND", "25"}};
        for (auto [box, text] : expected)
            QCOMPARE(Text(&w, box), QString(text));
        const varnok::Global &g = w.Project();
        QCOMPARE(g.BandFrq[3].ToNumber(), 7.05);
        QCOMPARE(g.BandLdR[3].ToNumber(), 55.0);
        QCOMPARE(g.BandLdX[3].ToNumber(), 0.0);
        QCOMPARE(g.BandFrqEnd[3].ToNumber(), 7.25);
        QCOMPARE(g.BandLdREnd[3].ToNumber(), 45.0);
        QCOMPARE(g.BandLdXEnd[3].ToNumber(), 25.0);
        // Band 1 stays as it was.
        QCOMPARE(g.BandFrq[1].ToNumber(), 3.5);
        QCOMPARE(g.BandLdXEnd[1].ToNumber(), 2.0);
        // The view follows: band 3 is swept now, before the measurement.
        v->RecomputeNow();
        QCOMPARE(int(v->Results().Bands().size()), 3);
        QCOMPARE(v->Results().Bands()[1].input.number, 3);
    }

    void useAsBandRefuses_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("band");
        QTest::newRow("below the measurement") << 0 << 6.9 << 7.2 << 2;
        QTest::newRow("above the measurement") << 0 << 7.1 << 7.4 << 2;
        QTest::newRow("start above end") << 0 << 7.2 << 7.1 << 2;
        QTest::newRow("band 0") << 0 << 7.0 << 7.2 << 0;
        QTest::newRow("band 11") << 0 << 7.0 << 7.2 << 11;
        QTest::newRow("no such measurement") << 1 << 7.0 << 7.2 << 2;
    }
    void useAsBandRefuses() {
        QFETCH(int, index);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, band);
        VARNOK &w = Window();
        EnterBand(&w, "1", "3.5", "3.8", "10", "1", "20", "2");
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        QVERIFY(Put(folder_->File("m.s1p"), kMatched));
        QVERIFY(v->AddMeasured(folder_->File("m.s1p")));
        QString why;
        QVERIFY(!v->UseAsBand(index, start, end, band, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(Text(&w, "BAND"), QString("1"));
        QCOMPARE(Text(&w, "FRQ"), QString("3.5"));
        QVERIFY(w.Project().BandFrq[2].ToNumber() == 0);
    }

    // The dialog of the menu entry: the measurement's range offered, the
    // band chosen, OK fills it.
    void useAsBandDialog() {
        VARNOK &w = Window();
        SweepView *v = Open(w);
        v->ShowMessage = kQuiet;
        QVERIFY(Put(folder_->File("m.s1p"), kMatched));
        QVERIFY(v->AddMeasured(folder_->File("m.s1p")));
        bool seen = false;
        QTimer::singleShot(0, v, [&] {
            auto *dialog = v->findChild<QDialog *>("SweepUseAsBand");
            if (!dialog) return;
            auto *start = dialog->findChild<QDoubleSpinBox *>("spnUseStart");
            auto *end = dialog->findChild<QDoubleSpinBox *>("spnUseEnd");
            auto *band = dialog->findChild<QSpinBox *>("spnUseBand");
            seen = start->minimum() == 7.0 && start->maximum() == 7.3 && end->value() == 7.3;
            start->setValue(7.1);
            band->setValue(4);
            dialog->accept();
        });
        Choose(v, "mnuSweepUseAsBand");
        QVERIFY(seen);
        QCOMPARE(Text(&w, "BAND"), QString("4"));
        QCOMPARE(Text(&w, "FRQ"), QString("7.1"));
        QCOMPARE(Text(&w, "FRQEND"), QString("7.3"));
        QCOMPARE(Text(&w, "LDR"), QString("50"));
        QCOMPARE(w.Project().BandFrqEnd[4].ToNumber(), 7.3);
    }
};

QTEST_MAIN(MeasuredViewTest)
#include "tst_measuredview.moc"
