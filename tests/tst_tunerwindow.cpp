// The Tuner window tells what the tuner does and never shows a tuner other
// than the one in use: a remembered setting it cannot hold is shown as the
// figure the model uses, and the user is told which setting was not taken;
// hostile settings leave every export printable; the window's answer for a
// point of the band is the sweep view's at that point.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>

#include "station/tunerwindow.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"
#include "ui/station.h"

using namespace testutil;

namespace {

std::unique_ptr<VARNOK> Start() {
    auto w = std::make_unique<VARNOK>();
    w->ShowMessage = [](const QString &, const QString &) {};
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qFatal("main window not shown");
    return w;
}

template <class T> T *Find(QWidget *w, const char *name) {
    auto *c = w->findChild<T *>(name);
    if (!c) qFatal("no control named %s", name);
    return c;
}

varnok::TunerWindow *OpenTuner(VARNOK &w) {
    Choose(&w, "mnuTuner");
    return Find<varnok::TunerWindow>(&w, "TunerWindow");
}

void Remember(const QString &key, const QString &text) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "varnok", "varnok");
    s.setValue("Station/" + key, text);
    s.sync();
}

// Every byte printable ASCII or a line end, or part of a UTF-8 character
// that is itself printable.
bool Printable(const QByteArray &bytes) {
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) return false;
    for (const QChar c : text)
        if (!(c.isPrint() || c == '\r' || c == '\n')) return false;
    return true;
}

} // namespace

class TestTunerWindow : public QObject {
    Q_OBJECT

    SettingsSandbox config_;
    std::unique_ptr<Folder> folder_;

  private slots:
    void initTestCase() { config_.Enter(); }
    void init() {
        folder_ = std::make_unique<Folder>();
        config_.Clear();
    }
    void cleanup() { folder_.reset(); }

    // control: the control that shows the setting (the balun's combo by its
    // ratio); used: the figure the model uses and the window shows;
    // told: whether the user is told the setting was not taken as written.
    void rememberedSettingShownAsUsed_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control");
        QTest::addColumn<double>("used");
        QTest::addColumn<bool>("told");
        QTest::newRow("balun of 1e-200") << "Balun" << "1e-200" << "TunerBalun" << 1.0 << true;
        QTest::newRow("balun of 2, as it is") << "Balun" << "2" << "TunerBalun" << 2.0 << false;
        QTest::newRow("balun of 0") << "Balun" << "0" << "TunerBalun" << 1.0 << true;
        QTest::newRow("coil of 1e9 uH") << "CoilMax" << "1e9" << "CoilMax" << 1000.0 << true;
        QTest::newRow("coil Q of 0.5") << "CoilQ" << "0.5" << "CoilQ" << 1.0 << true;
        QTest::newRow("capacitor finer than its step")
            << "Cap1Max" << "250.04" << "Cap1Max" << 250.0 << true;
        QTest::newRow("capacitor as it is") << "Cap2Max" << "300.5" << "Cap2Max" << 300.5 << false;
        QTest::newRow("letters") << "CoilMin" << "abc" << "CoilMin" << 0.1 << true;
        QTest::newRow("NaN Q") << "Cap2Q" << "nan" << "Cap2Q" << 2000.0 << true;
        QTest::newRow("infinite") << "Cap1Min" << "inf" << "Cap1Min" << 10.0 << true;
        QTest::newRow("negative") << "Cap1Max" << "-5" << "Cap1Max" << 250.0 << true;
        QTest::newRow("rating") << "Cap1Rating" << "3000" << "Cap1Rating" << 3000.0 << false;
        QTest::newRow("huge rating") << "CoilRating" << "1e300" << "CoilRating" << 1000.0 << true;
    }
    void rememberedSettingShownAsUsed() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(double, used);
        QFETCH(bool, told);
        Remember(key, text);
        auto w = Start();
        // Told once, at the start, naming the setting.
        const QString status = Find<QLabel>(w.get(), "NoResultText")->text();
        QCOMPARE(status.contains(key + "=" + text), told);
        varnok::TunerWindow *t = OpenTuner(*w);
        const QString refused = Find<QLabel>(t, "TunerRefused")->text();
        QCOMPARE(refused.contains(key + "=" + text), told);
        // The model uses the tuner the window shows.
        const varnok::Tuner tuner = varnok::ReadTuner();
        double shown = 0;
        if (control == "TunerBalun") {
            shown = Find<QComboBox>(t, "TunerBalun")->currentData().toDouble();
            QCOMPARE(tuner.balun, used);
        } else {
            shown = Find<QDoubleSpinBox>(t, qPrintable(control))->value();
        }
        QCOMPARE(shown, used);
        const varnok::Tuner defaults;
        const std::pair<const char *, std::pair<double, double>> figures[] = {
            {"Cap1Min", {tuner.cap1.min, defaults.cap1.min}},
            {"Cap1Max", {tuner.cap1.max, defaults.cap1.max}},
            {"Cap1Q", {tuner.cap1.q, defaults.cap1.q}},
            {"Cap1Rating", {tuner.cap1.rating, 0}},
            {"Cap2Max", {tuner.cap2.max, defaults.cap2.max}},
            {"Cap2Q", {tuner.cap2.q, defaults.cap2.q}},
            {"CoilMin", {tuner.coil.min, defaults.coil.min}},
            {"CoilMax", {tuner.coil.max, defaults.coil.max}},
            {"CoilQ", {tuner.coil.q, defaults.coil.q}},
            {"CoilRating", {tuner.coil.rating, 0}}};
        for (const auto &[name, figure] : figures)
            QVERIFY2(Find<QDoubleSpinBox>(t, name)->value() == figure.first, name);
    }

    // Hostile settings: the exports and tooltips stay printable text.
    void hostileSettingsLeavePrintableText() {
        for (const auto &[key, text] : {std::pair{"Balun", "1e-200"}, {"CoilMax", "1e9"},
                                        {"CoilQ", "0.5"}, {"Cap1Min", "1e-300"}, {"Cap2Max", "1e300"}})
            Remember(key, text);
        auto w = Start();
        // The user is told at the start, naming each setting.
        const QString status = Find<QLabel>(w.get(), "NoResultText")->text();
        for (const char *key : {"Balun=1e-200", "CoilMax=1e9", "CoilQ=0.5", "Cap1Min=1e-300",
                                "Cap2Max=1e300"})
            QVERIFY2(status.contains(key), qPrintable(status));
        EnterBand(w.get(), "1", "1.8", "2", "6", "-330", "30", "-60");
        EnterBand(w.get(), "2", "14", "14.35", "50.04", "50.04", "3200", "1500");
        EnterLine(w.get(), "450", "100", ".9", ".3", "30");
        Choose(w.get(), "mnuSweepView");
        auto *view = w->findChild<varnok::SweepView *>("SweepView");
        QVERIFY(view);
        view->RecomputeNow();
        QString why;
        QVERIFY2(view->SaveCsv(folder_->File("hostile.csv"), &why), qPrintable(why));
        const QByteArray csv = Contents(folder_->File("hostile.csv"));
        QVERIFY(csv.size() > 1000);
        QVERIFY(Printable(csv));
        QTableWidget *table = view->Table();
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem *item = table->item(r, c)) {
                    QVERIFY(Printable(item->text().toUtf8()));
                    QVERIFY(Printable(item->toolTip().toUtf8()));
                }
    }

    // The window's answer at a point of the band is the sweep view's there
    // (its CSV row), each figure to the decimals the window shows; a part
    // above its rating is marked.
    void answerIsTheSweepViewsAtThePoint() {
        Remember("Cap1Rating", "500");
        auto w = Start();
        EnterBand(w.get(), "1", "7", "7.3", "60", "-300", "90", "150");
        EnterLine(w.get(), "450", "100", ".9", ".3", "30");
        Choose(w.get(), "mnuSweepView");
        auto *view = w->findChild<varnok::SweepView *>("SweepView");
        view->RecomputeNow();
        QString why;
        QVERIFY2(view->SaveCsv(folder_->File("band.csv"), &why), qPrintable(why));
        QList<QByteArray> lines = Contents(folder_->File("band.csv")).split('\n');
        while (!lines.isEmpty() && lines.front().startsWith("# ")) lines.removeFirst();
        Type(w.get(), "BAND", "1");
        varnok::TunerWindow *t = OpenTuner(*w);
        auto *point = Find<QSlider>(t, "TunerAnswerPoint");
        QCOMPARE(point->maximum(), 200);
        for (const int i : {0, 77, 200}) {
            point->setValue(i);
            const QString answer = Find<QLabel>(t, "TunerAnswer")->text();
            const QList<QByteArray> row = lines[1 + i].trimmed().split(',');
            QVERIFY2(answer.contains("Matched"), qPrintable(answer));
            QVERIFY2(answer.contains(QString(" MHz</b> (point %1 of 201)").arg(i + 1)),
                     qPrintable(answer));
            // Station columns after the line's 16: matched, tuner loss, total
            // loss, P antenna, efficiency, then (name, value, stress) x 3.
            const auto near = [&](int field, int decimals) {
                return QString::number(row[16 + field].toDouble(), 'f', decimals);
            };
            for (const QString &figure :
                 {near(1, 2) + " dB", near(3, 1) + " W of", "(" + near(4, 1) + " %, " + near(2, 2),
                  " " + near(6, 1) + " pF: ", " " + near(9, 2) + " \u00b5H: ",
                  " " + near(12, 1) + " pF: ", near(10, 2) + " A RMS", near(13, 0) + " V peak"})
                QVERIFY2(answer.contains(figure), qPrintable(figure + " in " + answer));
            QVERIFY2(answer.contains("line only") && answer.contains("line and the tuner"),
                     qPrintable(answer));
            // The input capacitor above 500 V peak is marked, here and in the CSV.
            const bool over = row[16 + 7].toDouble() > 500;
            QCOMPARE(answer.contains("above its rating of 500 V peak"), over);
            QCOMPARE(lines[1 + i].contains("input capacitor above its rating of 500 V peak"), over);
        }
    }
};

QTEST_MAIN(TestTunerWindow)
#include "tst_tunerwindow.moc"
