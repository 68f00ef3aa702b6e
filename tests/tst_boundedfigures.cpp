// Figures of the sweep view outside any sensible range are shown in
// engineering notation of bounded width, never as dozens of digits.
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include "sweep/sweepcharts.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

class BoundedFiguresTest : public QObject {
    Q_OBJECT

  private:
    SettingsSandbox config_;
    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;

  private slots:
    void initTestCase() {
        config_.Enter();
    }
    void init() { folder_ = std::make_unique<Folder>(); }
    void cleanup() {
        w_.reset();
        folder_.reset();
    }

    // Expected texts worked by hand: the power of ten is the multiple of 3
    // at or below the number, the rest three significant digits.
    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("mhz");
        const QString minus = QString(QChar(0x2212));
        QTest::newRow("ordinary") << 14.2 << 2 << "14.20"
                                  << "14.2";
        QTest::newRow("just below the limit") << 999999999.0 << 0 << "999999999"
                                              << "999999999";
        QTest::newRow("the limit") << 1e9 << 2 << "1E+9"
                                   << "1E+9";
        QTest::newRow("loss of an absurd header frequency") << 7.63e73 << 2 << "76.3E+72"
                                                            << "76.3E+72";
        QTest::newRow("a 39-digit voltage") << 1.234e38 << 0 << "123E+36"
                                            << "123E+36";
        QTest::newRow("1e300 MHz") << 1e300 << 4 << "1E+300"
                                   << "1E+300";
        QTest::newRow("rounds up to the next power") << 999.96e9 << 1 << "1E+12"
                                                     << "1E+12";
        QTest::newRow("negative") << -2.5e15 << 1 << minus + "2.5E+15" << minus + "2.5E+15";
        QTest::newRow("largest double") << 1.7976931348623157e308 << 2 << "180E+306"
                                        << "180E+306";
    }
    void numbers() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, fixed);
        QFETCH(QString, mhz);
        QCOMPARE(varnok::Fixed(value, decimals), fixed);
        QCOMPARE(varnok::Mhz(value), mhz);
        QVERIFY(varnok::Engineering(value).size() <= 10 || value < 1e9);
    }

    // A measurement that runs to 1e300 MHz is read (a frequency is only a
    // number to the reader), and its row of the band table stays short.
    void hugeMeasurementKeepsTheTableShort() {
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = [](const QString &, const QString &) {};
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
        EnterLine(w_.get(), "50", "100", ".66", "1", "30");
        SweepView *v = Open(*w_);
        v->ShowMessage = [](const QString &, const QString &text) { qWarning() << text; };
        const QString file = folder_->File("wide.csv");
        QVERIFY(Put(file, "Freq(MHz),R,X\n1,50,0\n1e150,50,0\n1e300,50,0\n"));
        QVERIFY(v->AddMeasured(file));
        QTableWidget *t = v->Table();
        QCOMPARE(t->rowCount(), 1);
        for (int c = 0; c < t->columnCount(); ++c) {
            const QString cell = t->item(0, c)->text();
            QVERIFY2(cell.size() <= 40, qPrintable(cell));
        }
        QVERIFY2(t->item(0, 1)->text().contains("1E+300"), qPrintable(t->item(0, 1)->text()));
    }
};

QTEST_MAIN(BoundedFiguresTest)
#include "tst_boundedfigures.moc"
