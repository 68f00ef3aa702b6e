// A modelled antenna band by band: a model has figures only where it was
// computed (the bands' ranges), so its runs are drawn apart, in panels of
// their own or in the bands' panels (View, Modelled antennas in the bands'
// panels, remembered), never joined across a gap, on the SWR page, the Smith
// chart and the Station page; its readout names a modelled point; Use as band
// refuses a range that reaches into a gap. The model is made of constructed
// points, as a run of nec2c would leave them.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>

#include "sweep/chartdraw.h"
#include "sweep/smithchart.h"
#include "sweep/stationpage.h"
#include "sweep/sweepchart.h"
#include "sweep/swrpage.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::MeasuredPoint;
using varnok::MhzRange;
using varnok::SweepView;

namespace {

// `count` points evenly from f0 to f1 MHz, all of impedance r + jx.
std::vector<MeasuredPoint> Run(double f0, double f1, int count, double r, double x) {
    std::vector<MeasuredPoint> points;
    for (int k = 0; k < count; ++k)
        points.push_back({f0 + (f1 - f0) * k / (count - 1), r, x});
    return points;
}

const QSize kPicture(1200, 700);

} // namespace

class ModelledBandsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;
    SettingsSandbox config_;

    // Band 1 from 14 to 14.35 MHz and band 2 from 7 to 7.2 MHz, and a model
    // computed at 14 – 14.1, 14.25 – 14.35 and 7 – 7.2 MHz: 10 ohms on the
    // first stretch, 250 ohms on the second (far apart on the Smith chart,
    // whose centre a line between them would cross), 100 + j50 on the third.
    SweepView *ViewWithModel() {
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = [](const QString &, const QString &) {};
        w_->show();
        if (!QTest::qWaitForWindowExposed(w_.get())) qFatal("main window not shown");
        EnterLine(w_.get(), "50", "50", ".66", "1", "30");
        EnterBand(w_.get(), "2", "7", "7.2", "50", "0", "50", "0");
        EnterBand(w_.get(), "1", "14", "14.35", "50", "0", "50", "0");
        SweepView *v = Open(*w_);
        std::vector<MeasuredPoint> points = Run(7, 7.2, 11, 100, 50);
        for (const auto &run : {Run(14, 14.1, 6, 10, 0), Run(14.25, 14.35, 6, 250, 0)})
            points.insert(points.end(), run.begin(), run.end());
        v->Sources().AddPoints("/models/doublet.nec", points, true,
                               {{7, 7.2}, {14, 14.1}, {14.25, 14.35}});
        v->RecomputeNow();
        if (v->Results().Bands().size() != 3) qFatal("the model is not shown");
        return v;
    }

    static const varnok::SweptBand &Model(SweepView *v) { return v->Results().Bands()[2]; }

    static void SetInBands(SweepView *v, bool on) {
        auto *a = v->findChild<QAction *>("mnuSweepModelInBands");
        if (!a) qFatal("no View, Modelled antennas in the bands' panels");
        if (a->isChecked() != on) a->trigger();
    }

    // The pixels of the model's colour in the columns of `plot` from
    // frequency f0 to f1 (the panel showing low to high MHz), inside it.
    static int ModelPixels(const QImage &image, SweepView *v, const QRectF &plot, double low,
                           double high, double f0, double f1) {
        const double x0 = plot.left() + plot.width() * (f0 - low) / (high - low);
        const double x1 = plot.left() + plot.width() * (f1 - low) / (high - low);
        const QRect strip(QPoint(int(std::ceil(x0)), int(plot.top()) + 1),
                          QPoint(int(std::floor(x1)), int(plot.bottom()) - 1));
        return CountNear(image, varnok::SweptColor(Model(v)), strip, 60);
    }

  private slots:
    void initTestCase() { config_.Enter(); }
    void init() {
        folder_ = std::make_unique<Folder>();
        config_.Clear();
    }
    void cleanup() {
        w_.reset();
        folder_.reset();
    }

    // The model's runs are the stretches it was computed at.
    void runs() {
        SweepView *v = ViewWithModel();
        const auto runs = Model(v).Runs();
        QCOMPARE(int(runs.size()), 3);
        QCOMPARE(int(runs[0].first), 0);
        QCOMPARE(int(runs[0].last), 11);
        QCOMPARE(int(runs[1].last), 17);
        QCOMPARE(int(runs[2].last), 23);
        QVERIFY(Model(v).modelled);
    }

    // Apart (the default): a panel for each band and for each run of the
    // model, each panel's x from its own first to its last frequency, and
    // every point of a panel's curves inside those.
    void panelsApart_data() {
        QTest::addColumn<bool>("inBands");
        QTest::addColumn<int>("panels");
        QTest::newRow("apart") << false << 5;
        QTest::newRow("in the bands' panels") << true << 2;
    }
    void panelsApart() {
        QFETCH(bool, inBands);
        QFETCH(int, panels);
        SweepView *v = ViewWithModel();
        SetInBands(v, inBands);
        for (auto page : {SweepView::Page::Swr, SweepView::Page::Station}) {
            const varnok::ChartContent c = v->Chart(page)->Content();
            QCOMPARE(c.modelInBands, inBands);
            const varnok::SwrLayout layout =
                varnok::LayOutSwrChart(QRectF(QPointF(0, 0), QSizeF(kPicture)), c);
            QCOMPARE(int(layout.panels.size()), panels);
            int modelRuns = 0;
            for (const varnok::SwrPanel &panel : layout.panels)
                for (const varnok::SwrCurve &curve : varnok::PanelCurves(panel)) {
                    const auto &band = v->Results().Bands()[curve.band];
                    for (std::size_t i = curve.run.first; i < curve.run.last; ++i) {
                        QVERIFY(band.points[i].mhz >= panel.lowMhz - 1e-9);
                        QVERIFY(band.points[i].mhz <= panel.highMhz + 1e-9);
                        const double x = varnok::PanelX(panel, band, int(i));
                        QVERIFY(x >= panel.plot.left() - 1e-6 && x <= panel.plot.right() + 1e-6);
                    }
                    if (band.modelled) ++modelRuns;
                }
            QCOMPARE(modelRuns, 3);
        }
    }

    // In the bands' panels, the two runs inside band 1 leave its middle,
    // 14.1 to 14.25 MHz, without a pixel of the model's colour, on the SWR
    // page and on the Station page; beside it the model is drawn.
    void noLineAcrossTheGap() {
        SweepView *v = ViewWithModel();
        SetInBands(v, true);
        for (auto page : {SweepView::Page::Swr, SweepView::Page::Station}) {
            const QImage image = Render(v, page, kPicture);
            const varnok::SwrLayout layout = varnok::LayOutSwrChart(
                QRectF(QPointF(0, 0), QSizeF(kPicture)), v->Chart(page)->Content());
            const varnok::SwrPanel *band1 = nullptr;
            for (const auto &panel : layout.panels)
                if (panel.band == 0) band1 = &panel;
            QVERIFY(band1);
            QCOMPARE(band1->lowMhz, 14.0);
            QCOMPARE(band1->highMhz, 14.35);
            QCOMPARE(int(band1->over.size()), 2);
            const int gap = ModelPixels(image, v, band1->plot, 14, 14.35, 14.11, 14.24);
            QVERIFY2(gap == 0, qPrintable(QString("%1 pixels in the gap").arg(gap)));
            QVERIFY(ModelPixels(image, v, band1->plot, 14, 14.35, 14.01, 14.09) > 0);
            QVERIFY(ModelPixels(image, v, band1->plot, 14, 14.35, 14.26, 14.34) > 0);
        }
    }

    // On the Smith chart the antenna ends of the two runs lie at Γ = −2/3
    // (10 ohms against SOURCE 50) and +2/3 (250 ohms): a line joining them
    // would pass the centre, where nothing of the model's colour lies.
    void smithChartRunsApart() {
        SweepView *v = ViewWithModel();
        w_->findChild<QCheckBox *>("chkSweepTx")->setChecked(false); // the antenna end only
        const QImage image = Render(v, SweepView::Page::Smith, kPicture);
        const varnok::SmithLayout l =
            varnok::LayOutSmithChart(QRectF(QPointF(0, 0), QSizeF(kPicture)));
        const QColor colour = varnok::SweptColor(Model(v));
        const auto near = [&](double gr, double size) {
            const QPointF at(l.centre.x() + l.radius * gr, l.centre.y());
            return CountNear(image, colour,
                             QRectF(at - QPointF(size, size), at + QPointF(size, size)).toRect(),
                             60);
        };
        QCOMPARE(near(0, l.radius * 0.3), 0);
        QVERIFY(near(-2.0 / 3, 6) > 0);
        QVERIFY(near(2.0 / 3, 6) > 0);
    }

    // The readout counts a model's point within its run.
    void readout() {
        SweepView *v = ViewWithModel();
        const QString text = varnok::PointReadout(v->Results(), {2, 13, false});
        QVERIFY2(text.startsWith("M1 doublet.nec, 14.04 MHz (modelled point 3 of 6, 14 \u2013 "
                                 "14.1 MHz)"),
                 qPrintable(text));
        QVERIFY(!text.contains("measured"));
        // Hovering the SWR chart reads the same words.
        SweepView *view = v;
        view->show();
        view->ShowPage(SweepView::Page::Swr);
        varnok::SweepChart *chart = view->Chart(SweepView::Page::Swr);
        const varnok::SwrLayout layout =
            varnok::LayOutSwrChart(QRectF(QPointF(0, 0), QSizeF(chart->size())), chart->Content());
        const auto place = varnok::SwrPointPlace(layout, chart->Content(), {2, 13, false});
        QVERIFY(place);
        const auto hit = chart->PointAt(*place);
        QVERIFY(hit);
        QCOMPARE(hit->band, 2);
        QCOMPARE(hit->point, 13);
    }

    // Use as band takes a stretch the model was computed at, and refuses one
    // that reaches into a gap; a measurement of the same points has no gaps.
    void useAsBand() {
        SweepView *v = ViewWithModel();
        QString why;
        QVERIFY(!v->UseAsBand(0, 14.05, 14.3, 3, &why));
        QVERIFY2(why.contains("reaches into a gap") && why.contains("7 \u2013 7.2, 14 \u2013 14.1, "
                                                                    "14.25 \u2013 14.35 MHz"),
                 qPrintable(why));
        QVERIFY(!v->UseAsBand(0, 7.1, 14.05, 3, &why));
        QVERIFY(Text(w_.get(), "BAND") != "3");
        QVERIFY2(v->UseAsBand(0, 14.02, 14.08, 3, &why), qPrintable(why));
        QCOMPARE(Text(w_.get(), "BAND"), QString("3"));
        QCOMPARE(Text(w_.get(), "FRQ"), QString("14.02"));
        QCOMPARE(Text(w_.get(), "LDR"), QString("10"));
        v->Sources().AddPoints("/measured/same.csv", *v->Sources().Antennas()[0].points, false);
        QVERIFY2(v->UseAsBand(1, 14.05, 14.3, 4, &why), qPrintable(why));
    }

    // The choice is remembered for the next start.
    void choiceRemembered() {
        SweepView *v = ViewWithModel();
        SetInBands(v, true);
        w_.reset();
        v = ViewWithModel();
        QVERIFY(v->findChild<QAction *>("mnuSweepModelInBands")->isChecked());
        QVERIFY(v->Chart(SweepView::Page::Smith)->Content().modelInBands);
        SetInBands(v, false);
        w_.reset();
        v = ViewWithModel();
        QVERIFY(!v->findChild<QAction *>("mnuSweepModelInBands")->isChecked());
    }
};

QTEST_MAIN(ModelledBandsTest)
#include "tst_modelledbands.moc"
