// Every window that writes boxes of the main window leaves them as a user
// typing them there would: the figures written stay when that window closes
// and the main window is active again (its activation fills the boxes from
// the state), and Save writes them into the data file. One table of writers,
// each driven through write, close, activate, save and read back.
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidget>
#include <cmath>

#include "core/datafile.h"
#include "lines/chooser.h"
#include "planner/lengthplanner.h"
#include "plannerutil.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::LengthPlanner;

namespace {

// A writer: opens its window, writes, and gives the window and the boxes it wrote.
enum class Writer { PlannerUse, PlannerDoubleClick, PlannerMapClick, ChooserUse, SweepUseAsBand };

struct Written {
    QWidget *window = nullptr;
    QStringList boxes;
};

// The cell of a file's state that a box of the main window is saved into.
varnok::StateValue Saved(const varnok::Global &g, const QString &box) {
    const int band = static_cast<int>(std::lround(g.CurBand.ToNumber()));
    if (box == "Z0") return g.FeedZ0;
    if (box == "LENGTH") return g.FeedLength;
    if (box == "VF") return g.FeedVF;
    if (box == "LOSS") return g.FeedLoss;
    if (box == "FRLOSS") return g.FeedLossFrq;
    if (box == "BAND") return g.CurBand;
    if (box == "FRQ") return g.BandFrq[band];
    if (box == "LDR") return g.BandLdR[band];
    if (box == "LDX") return g.BandLdX[band];
    if (box == "FRQEND") return g.BandFrqEnd[band];
    if (box == "LDREND") return g.BandLdREnd[band];
    if (box == "LDXEND") return g.BandLdXEnd[band];
    qFatal("no cell for box %s", qPrintable(box));
}

} // namespace

class TypedInTest : public QObject, private WindowCase {
    Q_OBJECT

  private:
    Written Write(Writer writer) {
        VARNOK &w = *w_;
        switch (writer) {
        case Writer::PlannerUse: {
            LengthPlanner *p = OpenAndScan(w);
            QTableWidget *list = p->RangeList();
            if (list->rowCount() == 0) qFatal("no stretch to use");
            list->selectRow(list->rowCount() - 1);
            Press(p, "btnPlannerUse");
            return {p, {"LENGTH"}};
        }
        case Writer::PlannerDoubleClick: {
            LengthPlanner *p = OpenAndScan(w);
            QTableWidget *list = p->RangeList();
            if (list->rowCount() == 0) qFatal("no stretch to use");
            const QRect cell = list->visualItemRect(list->item(list->rowCount() - 1, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            return {p, {"LENGTH"}};
        }
        case Writer::PlannerMapClick: {
            LengthPlanner *p = OpenAndScan(w);
            varnok::PlanChart *chart = p->Chart();
            const varnok::PlanLayout l = varnok::LayOut(chart->Picture(), QRectF(chart->rect()),
                                                        QFontMetricsF(chart->font()));
            QTest::mouseClick(chart, Qt::LeftButton, {},
                              QPointF(l.X(150.5), l.rows.top() + 1.5 * l.rowHeight).toPoint());
            return {p, {"LENGTH"}};
        }
        case Writer::ChooserUse: {
            Choose(&w, "mnuChooseFeedline");
            auto *chooser = w.findChild<varnok::FeedlineChooser *>();
            if (!chooser) qFatal("no chooser");
            Type(chooser, "FeedlineFilter", "RG-213");
            Press(chooser, "FeedlineUse");
            return {chooser, {"Z0", "VF", "LOSS", "FRLOSS"}};
        }
        case Writer::SweepUseAsBand: {
            varnok::SweepView *v = Open(w);
            v->ShowMessage = kQuiet;
            if (!Put(folder_->File("m.s1p"),
                     "# MHz Z RI R 50\n7.0 1 -0.2\n7.1 1.2 0.2\n7.3 0.8 0.6\n"))
                qFatal("cannot write the measurement");
            if (!v->AddMeasured(folder_->File("m.s1p"))) qFatal("measurement not added");
            QString why;
            if (!v->UseAsBand(0, 7.05, 7.25, 3, &why)) qFatal("%s", qPrintable(why));
            return {v, {"BAND", "FRQ", "LDR", "LDX", "FRQEND", "LDREND", "LDXEND"}};
        }
        }
        return {};
    }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); }
    void cleanup() { EndCase(); }

    void writtenBoxesStay_data() {
        QTest::addColumn<Writer>("writer");
        QTest::newRow("planner: Use") << Writer::PlannerUse;
        QTest::newRow("planner: double click on a stretch") << Writer::PlannerDoubleClick;
        QTest::newRow("planner: click on the picture") << Writer::PlannerMapClick;
        QTest::newRow("feedline chooser: Use") << Writer::ChooserUse;
        QTest::newRow("sweep view: Use as band") << Writer::SweepUseAsBand;
    }
    void writtenBoxesStay() {
        QFETCH(Writer, writer);
        w_ = std::make_unique<VARNOK>();
        VARNOK &w = *w_;
        w.ShowMessage = kQuiet;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Two bands of a doublet on window line, band 1 shown.
        EnterBand(&w, "2", "14", "14.35", "180", "520", "260", "700");
        EnterBand(&w, "1", "7", "7.3", "3000", "1500", "1800", "-1900");
        EnterLine(&w, "400", "100", ".902", ".26", "7");
        QStringList before;
        for (QLineEdit *box : w.centralWidget()->findChildren<QLineEdit *>())
            before << box->objectName() + "=" + box->text();

        // Write.
        const Written written = Write(writer);
        QVERIFY(written.window);
        QStringList after;
        for (const QString &name : written.boxes)
            after << name + "=" + Text(&w, qPrintable(name));
        bool changed = false;
        for (const QString &box : after)
            changed = changed || !before.contains(box);
        QVERIFY2(changed, qPrintable(after.join(", ")));

        // Close: the main window is active again, and its activation fills
        // the boxes from the state.
        written.window->close();
        QCoreApplication::processEvents();
        w.Form_Activate();
        QStringList shown;
        for (const QString &name : written.boxes)
            shown << name + "=" + Text(&w, qPrintable(name));
        QCOMPARE(shown, after);

        // Save, and read the file back.
        Choose(&w, "nmuSave");
        varnok::Global g;
        const varnok::FileResult r = varnok::ReadDataFile(folder_->File("last.dat").toStdString(), g);
        QVERIFY2(r.ok, r.why.c_str());
        for (const QString &box : after) {
            const QString name = box.section('=', 0, 0), text = box.section('=', 1);
            QVERIFY2(Saved(g, name).ToNumber() == varnok::Num(Box(&w, qPrintable(name))),
                     qPrintable(name + ": the file holds " +
                                QString::fromStdString(Saved(g, name).BoxText()) + ", the box " +
                                text));
        }
    }
};

QTEST_MAIN(TypedInTest)
#include "tst_typedin.moc"
