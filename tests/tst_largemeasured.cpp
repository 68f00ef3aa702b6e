// Large measured antennas in the sweep view: read off the GUI thread with a
// progress window and Cancel, swept off it and only when their inputs change,
// drawn with every peak although the pixels are fewer than the points, and
// refused clearly above the largest size the view handles.
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <memory>

#include "sweep/sweepcharts.h"
#include "sweep/sweepview.h"
#include "ui/workpools.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;
using Page = varnok::SweepView::Page;

namespace {

// A CSV of `points` points from 1 to 30 MHz, all 50 + j0 ohms but the one at
// index `spike` (if any), which is 500 ohms.
QByteArray MatchedCsv(int points, int spike = -1) {
    QByteArray out = "Freq(MHz),R,X\n";
    for (int k = 0; k < points; ++k)
        out += QByteArray::number(1 + 29.0 * k / (points - 1), 'f', 7) +
               (k == spike ? ",500,0\n" : ",50,0\n");
    return out;
}

// Rows of `image` that hold a pixel near `colour`.
int RowsWith(const QImage &image, QColor colour) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += CountNear(image, colour, QRect(0, y, image.width(), 1), 60) > 0;
    return rows;
}

} // namespace

class LargeMeasuredTest : public QObject {
    Q_OBJECT

  private:
    SettingsSandbox config_;
    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;
    QStringList told_;

    // The view with a matched, lossless 50-ohm line: a 50-ohm antenna shows
    // SWR 1 at every frequency, whatever the length.
    SweepView *OpenView() {
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = [](const QString &, const QString &) {};
        w_->show();
        if (!QTest::qWaitForWindowExposed(w_.get())) qFatal("main window not shown");
        EnterLine(w_.get(), "50", "100", ".66", "0", "30");
        SweepView *v = Open(*w_);
        v->ShowMessage = [this](const QString &, const QString &text) { told_ << text; };
        return v;
    }

  private slots:
    void initTestCase() {
        config_.Enter();
    }
    void init() {
        folder_ = std::make_unique<Folder>();
        told_.clear();
        config_.Clear();
    }
    void cleanup() {
        varnok::WaitForWorkPools();
        w_.reset();
        folder_.reset();
    }

    // A measurement of more points than the view sweeps at once comes back
    // from another thread; until then its row says it is being swept.
    void sweptOffTheGuiThread() {
        SweepView *v = OpenView();
        const int n = int(varnok::kBackgroundSweepPoints) * 3;
        QVERIFY(Put(folder_->File("big.csv"), MatchedCsv(n)));
        QVERIFY(v->AddMeasured(folder_->File("big.csv")));
        // No event has been handled since: the result cannot be in yet.
        QVERIFY(v->Sweeping());
        QCOMPARE(v->Table()->item(0, 2)->text(), QString("sweeping\u2026"));
        QTRY_VERIFY_WITH_TIMEOUT(!v->Sweeping(), 60000);
        const auto &band = v->Results().Bands().at(0);
        QCOMPARE(int(band.points.size()), n);
        for (const auto &pt : band.points)
            QVERIFY2(pt.swrTx && std::fabs(*pt.swrTx - 1) < 1e-9,
                     qPrintable(QString::number(pt.mhz)));
        QCOMPARE(v->Table()->item(0, 2)->text(), QString("1.00"));
    }

    // Swept again only when the line changes; keys typed while a sweep runs
    // wait as one sweep of the newest figures.
    void sweptOnlyWhenInputsChange() {
        SweepView *v = OpenView();
        QVERIFY(Put(folder_->File("big.csv"), MatchedCsv(int(varnok::kBackgroundSweepPoints) * 3)));
        QVERIFY(v->AddMeasured(folder_->File("big.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(!v->Sweeping(), 60000);
        QCOMPARE(v->BackgroundSweeps(), 1);

        Box(w_.get(), "DESC")->setText("a new description");
        v->RecomputeNow();
        v->ShowPage(Page::Smith);
        v->ShowPage(Page::Swr);
        QCOMPARE(v->BackgroundSweeps(), 1);

        // Five keys, no event handled between them: one sweep runs, the
        // newest request waits, the three between are dropped.
        for (const char *length : {"101", "102", "103", "104", "105"}) {
            Box(w_.get(), "LENGTH")->setText(length);
            v->RecomputeNow();
        }
        QCOMPARE(v->BackgroundSweeps(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!v->Sweeping(), 60000);
        QCOMPARE(v->BackgroundSweeps(), 3);
        QCOMPARE(v->Results().Inputs().line.lengthFeet, 105.0);
        const auto &pt = v->Results().Bands().at(0).points.at(100);
        QVERIFY(pt.swrTx && std::fabs(*pt.swrTx - 1) < 1e-9);
    }

    // A file of more than a megabyte is read on another thread: the windows
    // keep answering (a timer keeps firing), a progress window offers Cancel,
    // and Cancel adds nothing and says nothing.
    void readingShowsProgressAndCancel_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("read to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void readingShowsProgressAndCancel() {
        QFETCH(bool, cancel);
        SweepView *v = OpenView();
        // Over a megabyte of comments, three points.
        const QByteArray comments = QByteArray("! analyser notes\n").repeated(70000);
        const QString path = folder_->File("long.s1p");
        QVERIFY(Put(path, comments + "# MHz Z RI R 50\n7.0 1 0\n7.1 1 0\n7.3 1 0\n"));
        QVERIFY(QFileInfo(path).size() > SweepView::kReadInBackgroundBytes);
        // The reading waits until the test lets it go on. A cancelled reading
        // runs on after AddMeasured returns, and may still be inside acquire()
        // when this function has ended: the reader shares the semaphore rather
        // than point into this function's stack, where cleanup's own calls
        // would overwrite it and leave the reader waiting for ever.
        //
        // Held, the reader must not hold a thread of Qt's global pool: the
        // windows' painting waits on that pool's threads, here for a reader
        // that waits for the windows. With one core (a pool of one thread)
        // the test hung in its first paint, every time.
        const auto go = std::make_shared<QSemaphore>();
        const auto onQtPool = std::make_shared<std::atomic<bool>>(false);
        v->ReadMeasurement = [go, onQtPool](const QString &file) {
            onQtPool->store(QThreadPool::globalInstance()->contains(QThread::currentThread()));
            go->acquire();
            return varnok::ReadMeasuredFile(file.toStdString());
        };
        int ticks = 0;
        bool shown = false;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks != 3) return;
            auto *progress = v->findChild<QProgressDialog *>("SweepReadProgress");
            shown = progress && progress->isVisible() && progress->labelText().contains("long.s1p");
            auto *button = progress ? progress->findChild<QPushButton *>() : nullptr;
            shown = shown && button && button->text() == "Cancel";
            if (cancel && button)
                QTest::mouseClick(button, Qt::LeftButton);
            else
                go->release();
        });
        timer.start();
        const bool added = v->AddMeasured(path);
        timer.stop();
        // Let the reader end in every case, so that a failure below is
        // reported rather than left waiting on it at cleanup.
        go->release();
        QVERIFY(!*onQtPool);
        QVERIFY(ticks >= 3);
        QVERIFY(shown);
        QCOMPARE(added, !cancel);
        QVERIFY2(told_.isEmpty(), qPrintable(told_.join('|')));
        QCOMPARE(v->MeasuredPaths(), cancel ? QStringList() : QStringList({path}));
        QVERIFY(!v->findChild<QProgressDialog *>("SweepReadProgress"));
    }

    // Above the largest measurement the view handles: refused, saying how many
    // points the file has and how many the view takes.
    void tooManyPointsRefused() {
        SweepView *v = OpenView();
        const QString path = folder_->File("huge.s1p");
        QVERIFY(Put(path, "# MHz Z RI R 50\n7 1 0\n"));
        v->ReadMeasurement = [](const QString &) {
            varnok::Measurement m;
            m.points.resize(SweepView::kMostMeasuredPoints + 1);
            for (std::size_t k = 0; k < m.points.size(); ++k)
                m.points[k] = {1 + 1e-6 * double(k), 50, 0};
            return m;
        };
        QVERIFY(!v->AddMeasured(path));
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].startsWith("huge.s1p: the file has 1000001 points; the sweep view "
                                     "shows at most 1000000"),
                 qPrintable(told_[0]));
        QVERIFY(v->MeasuredPaths().isEmpty());
    }

    // A curve of far more points than pixels still shows a one-point peak
    // (SWR 10 at one frequency of 40,000): the rows it reaches hold the
    // curve's colour, which the curve without the peak leaves empty.
    void drawingKeepsEveryPeak() {
        SweepView *v = OpenView();
        const int n = 40000;
        QVERIFY(Put(folder_->File("flat.csv"), MatchedCsv(n)));
        QVERIFY(Put(folder_->File("peak.csv"), MatchedCsv(n, n / 2 + 7)));
        QImage pictures[2];
        for (int k = 0; k < 2; ++k) {
            const QString path = folder_->File(k ? "peak.csv" : "flat.csv");
            QVERIFY(v->AddMeasured(path));
            QTRY_VERIFY_WITH_TIMEOUT(!v->Sweeping(), 60000);
            pictures[k] = Render(v, Page::Swr, QSize(400, 300));
            QVERIFY(v->RemoveMeasured(0));
        }
        // The measurement is M1 both times, drawn in the same colour.
        const int flatRows = RowsWith(pictures[0], MeasuredColour());
        const int peakRows = RowsWith(pictures[1], MeasuredColour());
        QVERIFY2(flatRows > 0, "the flat curve is not drawn");
        QVERIFY2(peakRows > flatRows + 40,
                 qPrintable(QString("%1 %2").arg(flatRows).arg(peakRows)));
    }

  private:
    // The colour of the first measurement's curve.
    static QColor MeasuredColour() {
        varnok::SweptBand band;
        band.measured = 1;
        band.measuredId = 1;
        return varnok::SweptColor(band);
    }
};

QTEST_MAIN(LargeMeasuredTest)
#include "tst_largemeasured.moc"
