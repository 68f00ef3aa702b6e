// Modelled antennas in the sweep view: a NEC-2 deck run through nec2c at the
// bands' sweep points from File, Add modelled antenna…, the doublet form, and
// what a missing nec2c, a failing run and a cancelled run leave (nothing).
// The runs that must fail or hang use a stand-in program written by the
// test; the real runs need nec2c and are skipped without it.
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include "antennas/doubletform.h"
#include "antennas/necrun.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

namespace {

// A free-space dipole of 10.2 m of 1 mm radius wire, fed in the middle.
const QByteArray kDipole = "CM dipole\nCE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\n"
                           "EX 0 1 11 0 1 0\nFR 0 1 0 0 14 0\nRP 0 1 1 1000 90 0 0 0\nEN\n";

} // namespace

class ModelledViewTest : public QObject, private WindowCase {
    Q_OBJECT

  private:
    QStringList told_; // what the view said

    SweepView *View20m() { return Open20m(Window(), told_); }

    // A stand-in for nec2c: a shell script with `body`, called as nec2c is
    // (-i deck -o output).
    QString Program(const QByteArray &body) {
        const QString path = folder_->File("fake-nec2c");
        if (!Put(path, "#!/bin/sh\n" + body)) qFatal("cannot write the stand-in program");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static QString RealNec2c() { return QStandardPaths::findExecutable("nec2c"); }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() {
        StartCase();
        told_.clear();
    }
    void cleanup() { EndCase(); }

    // The entries have access keys of their own in the view's File menu.
    void entries() {
        SweepView *v = View20m();
        auto *file = v->findChild<QMenu *>("mnuSweepFile");
        QVERIFY(file);
        QSet<QChar> keys;
        for (QAction *a : file->actions()) {
            if (a->isSeparator()) continue;
            const QString text = a->text();
            const int amp = text.indexOf('&');
            QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
            const QChar key = text.at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable("access key used twice: " + text));
            keys.insert(key);
        }
        for (const char *name : {"mnuSweepAddModelled", "mnuSweepDoublet"})
            QVERIFY2(v->findChild<QAction *>(name), name);
    }

    // The dipole deck through the menu and the real nec2c: one point per
    // sweep point of the band, named by the deck, shown in the band table,
    // and the impedance at 14 MHz that nec2c prints for this dipole
    // (68.174 − j27.409 ohms, from a run of nec2c on the same deck by hand).
    void dipoleThroughMenu() {
        if (RealNec2c().isEmpty()) QSKIP("nec2c is not installed (apt-get install nec2c)");
        SweepView *v = View20m();
        QVERIFY(Put(folder_->File("dipole.nec"), kDipole));
        v->AskOpenFileName = [this](const QString &, const QString &, const QString &filters) {
            if (!filters.contains("*.nec")) qFatal("the dialog offers no decks");
            return folder_->File("dipole.nec");
        };
        Choose(v, "mnuSweepAddModelled");
        QVERIFY(v->findChild<QProgressDialog *>("SweepModelProgress"));
        QTRY_VERIFY_WITH_TIMEOUT(!v->ModelRunning(), 60000);
        QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
        QCOMPARE(v->MeasuredPaths(),
                 QStringList{QFileInfo(folder_->File("dipole.nec")).absoluteFilePath()});
        const auto &bands = v->Results().Bands();
        QCOMPARE(int(bands.size()), 2);
        const auto &m = bands[1];
        QVERIFY(m.Measured());
        QCOMPARE(QString::fromStdString(m.name), QString("dipole.nec"));
        QCOMPARE(int(m.points.size()), v->Results().PointsPerBand());
        QCOMPARE(m.points.front().mhz, 14.0);
        QCOMPARE(m.points.back().mhz, 14.35);
        QCOMPARE(m.points.front().load.Re, 68.174);
        QCOMPARE(m.points.front().load.Im, -27.409);
        QCOMPARE(v->Table()->item(1, 0)->text(), QString("M1 dipole.nec"));
        // A model is for the session: it is not loaded again next time.
        QVERIFY(QSettings(QSettings::IniFormat, QSettings::UserScope, "varnok", "varnok")
                    .value("SweepView/measured")
                    .toStringList()
                    .isEmpty());
        QVERIFY(v->findChild<QProgressDialog *>("SweepModelProgress") == nullptr ||
                !v->findChild<QProgressDialog *>("SweepModelProgress")->isVisible());
    }

    // A slow run cancelled: the program is stopped, its temporary folder is
    // gone, and nothing is added.
    void cancelledRunLeavesNothing() {
        SweepView *v = View20m();
        const QString started = folder_->File("started");
        const QString program =
            Program("echo \"$PWD/$4\" > '" + started.toLocal8Bit() + "'\nexec sleep 60\n");
        v->FindNec2c = [program] { return program; };
        QVERIFY(v->RunModel(folder_->File("slow.nec"), kDipole.toStdString()));
        QVERIFY(v->ModelRunning());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 10000);
        const QString output = QString::fromLocal8Bit(Contents(started)).trimmed();
        QVERIFY(QFileInfo(output).absoluteDir().exists());

        auto *progress = v->findChild<QProgressDialog *>("SweepModelProgress");
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!v->ModelRunning());
        QVERIFY2(!QFileInfo(output).absoluteDir().exists(), qPrintable(output));
        QVERIFY(v->MeasuredPaths().isEmpty());
        QCOMPARE(int(v->Results().Bands().size()), 1);
        QVERIFY(told_.isEmpty());
        // The view can run again at once; Escape in the progress window
        // cancels as its button does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the first window
        QVERIFY(v->RunModel(folder_->File("slow.nec"), kDipole.toStdString()));
        progress = v->findChild<QProgressDialog *>("SweepModelProgress");
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QTest::keyClick(progress, Qt::Key_Escape);
        QVERIFY(!v->ModelRunning());
        QVERIFY(v->MeasuredPaths().isEmpty());
    }

    // Whatever the temporary folder's path, every band runs: nec2c 1.3
    // refuses an input name of 76 characters or more, and the run's folder
    // under a TMPDIR of 120 characters is longer than that. The deck from a
    // file and the doublet form's deck both cover all ten bands.
    void longTemporaryFolder() {
        if (RealNec2c().isEmpty()) QSKIP("nec2c is not installed (apt-get install nec2c)");
        QString deep = folder_->Path();
        while (deep.size() < 120)
            deep += "/deeper-folder";
        deep.truncate(120);
        QVERIFY(QDir().mkpath(deep));
        QCOMPARE(deep.size(), 120);
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", deep.toLocal8Bit());
        const auto restore = qScopeGuard([&] {
            if (before.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", before);
        });
        QCOMPARE(QDir::tempPath(), deep);

        SweepView *v = View20m();
        // Ten bands, 1.8 to 29.7 MHz, none overlapping.
        const char *bands[][3] = {{"1", "1.8", "2"},     {"2", "3.5", "3.8"},  {"3", "5.3", "5.4"},
                                  {"4", "7", "7.2"},     {"5", "10.1", "10.15"}, {"6", "14", "14.35"},
                                  {"7", "18.068", "18.168"}, {"8", "21", "21.45"},
                                  {"9", "24.89", "24.99"}, {"10", "28", "29.7"}};
        for (const auto &b : bands)
            EnterBand(w_.get(), b[0], b[1], b[2], "50", "0", "50", "0");
        v->RecomputeNow();
        const int points = 10 * v->Results().PointsPerBand();
        const auto everyBand = [&](const QString &path) {
            QTRY_VERIFY_WITH_TIMEOUT(!v->ModelRunning(), 120000);
            QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
            QVERIFY(v->MeasuredPaths().contains(path));
            const auto &antenna = v->Sources().Antennas().back();
            QCOMPARE(antenna.path, path);
            QCOMPARE(int(antenna.points->size()), points);
            QCOMPARE(antenna.points->front().mhz, 1.8);
            QCOMPARE(antenna.points->back().mhz, 29.7);
        };

        QVERIFY(Put(folder_->File("dipole.nec"), kDipole));
        v->AskOpenFileName = [this](const QString &, const QString &, const QString &) {
            return folder_->File("dipole.nec");
        };
        Choose(v, "mnuSweepAddModelled");
        everyBand(QFileInfo(folder_->File("dipole.nec")).absoluteFilePath());

        Choose(v, "mnuSweepDoublet");
        varnok::DoubletForm *form = v->Doublet();
        QVERIFY(form);
        form->findChild<QDoubleSpinBox *>("spnDoubletLength")->setValue(10);
        form->findChild<QComboBox *>("cboDoubletGround")->setCurrentIndex(0); // free space: quick
        Press(form, "btnDoubletRun");
        everyBand(form->RunName());
        QCOMPARE(int(v->MeasuredPaths().size()), 2);
    }

    // A deck that would keep nec2c busy without end, or whose figures would
    // mean nothing, is stopped before nec2c starts: a wire of zero length is
    // refused at once, naming the wire; segments too long for the highest
    // band, and a run estimated to take hours, are told and run only when
    // the user says so.
    void checkedBeforeRunning() {
        SweepView *v = View20m();
        const QString started = folder_->File("started");
        const QString program = Program("touch '" + started.toLocal8Bit() + "'\nexec sleep 60\n");
        v->FindNec2c = [program] { return program; };
        QStringList asked;
        bool answer = false;
        v->Sources().AskRunAnyway = [&](const QString &, const QString &text) {
            asked << text;
            return answer;
        };
        v->Sources().Nec2cSecondsPerUnit = [](const QString &) { return 1e-8; };

        QVERIFY(!v->RunModel("zero.nec", "CM a wire of no length\nCE\nGW 1 21 0 0 10 0 0 10 0.001\n"
                                         "GE 0\nEX 0 1 11 0 1 0\nEN\n"));
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].contains("GW 1 21 0 0 10 0 0 10 0.001"), qPrintable(told_[0]));
        QVERIFY2(told_[0].contains("zero length"), qPrintable(told_[0]));
        QVERIFY(told_[0].contains("Nothing was added."));
        QVERIFY(asked.isEmpty());

        // 40 m in 21 segments: 1.905 m each, where λ/20 at 14.35 MHz is 1.045 m.
        const std::string coarse = "CE\nGW 1 21 0 -20 0 0 20 0 0.001\nGE 0\nEX 0 1 11 0 1 0\nEN\n";
        QVERIFY(!v->RunModel("coarse.nec", coarse));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("segments of 1.905 m, longer than λ/20 = 1.045 m at 14.35 MHz"),
                 qPrintable(asked[0]));

        // 2001 segments at the band's 201 points: 201·(2001³ + 160·2001²) =
        // 1.7392e12 units, at 1e-8 s each 17,392 s.
        const std::string fine = "CE\nGW 1 2001 0 -20 0 0 20 0 0.001\nGE 0\nEX 0 1 1001 0 1 0\nEN\n";
        QVERIFY(!v->RunModel("fine.nec", fine));
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[1].contains("about 4.8 hours on this machine"), qPrintable(asked[1]));
        QVERIFY2(asked[1].contains("2001 segments at 201 frequencies"), qPrintable(asked[1]));
        QVERIFY(!v->ModelRunning());
        QVERIFY(!QFileInfo::exists(started));

        // A nec2c that cannot be timed: the estimate is a slow machine's.
        v->Sources().Nec2cSecondsPerUnit = [](const QString &) { return 0.0; };
        QVERIFY(!v->RunModel("fine.nec", fine));
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked[2].contains("could not be timed"), qPrintable(asked[2]));

        // "Run anyway" runs it.
        answer = true;
        QVERIFY(v->RunModel("fine.nec", fine));
        QVERIFY(v->ModelRunning());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 10000);
        v->CancelModel();
        QVERIFY(!v->ModelRunning());
        QCOMPARE(told_.size(), 1);
        QVERIFY(v->MeasuredPaths().isEmpty());
    }

    // The speed of this machine's nec2c, measured on the calibration deck:
    // a positive figure, which makes the 301-segment deck itself take about
    // as long as it took.
    void nec2cTimed() {
        if (RealNec2c().isEmpty()) QSKIP("nec2c is not installed (apt-get install nec2c)");
        QString why;
        const double perUnit = varnok::MeasureNec2cSpeed(RealNec2c(), 60000, &why);
        QVERIFY2(perUnit > 0, qPrintable(why));
        QVERIFY(perUnit < 1e-5);
        // A program that is no nec2c cannot be timed, and says why.
        QCOMPARE(varnok::MeasureNec2cSpeed(Program("exit 0\n"), 10000, &why), 0.0);
        QVERIFY(!why.isEmpty());
    }

    // A deck the user edited is never rewritten behind their back: when the
    // bands or the fields change, the edit stays and a note says what
    // changed; Rewrite deck makes it anew. An unedited deck follows: 40 m at
    // 14.35 MHz needs 20·40·14.35/299.79 = 38.3, 39 segments; at 29.7 MHz
    // 79.25, 81.
    void doubletKeepsEdits() {
        SweepView *v = View20m();
        Choose(v, "mnuSweepDoublet");
        varnok::DoubletForm *form = v->Doublet();
        auto *deck = form->findChild<QPlainTextEdit *>("txtDoubletDeck");
        auto *kept = form->findChild<QLabel *>("lblDoubletKept");
        auto *rewrite = form->findChild<QPushButton *>("btnDoubletRewrite");
        QVERIFY(deck && kept && rewrite);
        form->findChild<QDoubleSpinBox *>("spnDoubletLength")->setValue(40);
        QVERIFY(deck->toPlainText().contains("GW 1 39 "));
        QVERIFY(!rewrite->isEnabled());

        // Unedited, it follows the bands.
        Type(w_.get(), "FRQEND", "29.7");
        v->RecomputeNow();
        QVERIFY2(deck->toPlainText().contains("GW 1 81 "), qPrintable(deck->toPlainText()));
        QVERIFY(kept->isHidden());

        deck->setPlainText("CM MY PRECIOUS EDIT\n" + deck->toPlainText());
        const QString edited = deck->toPlainText();
        QVERIFY(form->Edited());
        QVERIFY(rewrite->isEnabled());
        Type(w_.get(), "FRQEND", "14.35");
        v->RecomputeNow();
        QCOMPARE(deck->toPlainText(), edited);
        QVERIFY(!kept->isHidden());
        QVERIFY2(kept->text().contains("the bands") && kept->text().contains("14.35 MHz") &&
                     kept->text().contains("made for 29.7 MHz"),
                 qPrintable(kept->text()));
        form->findChild<QDoubleSpinBox *>("spnDoubletHeight")->setValue(15);
        QCOMPARE(deck->toPlainText(), edited);
        QVERIFY2(kept->text().contains("the height"), qPrintable(kept->text()));
        QVERIFY(form->findChild<QPushButton *>("btnDoubletRun")->isEnabled());

        Press(form, "btnDoubletRewrite");
        QVERIFY(!deck->toPlainText().contains("MY PRECIOUS EDIT"));
        QVERIFY(deck->toPlainText().contains("GW 1 39 0 -20 15 0 20 15 "));
        QVERIFY(kept->isHidden());
        QVERIFY(!form->Edited());
    }

    // Each run is named by every figure of the doublet, so that runs of
    // another length, height, wire or ground stand side by side; edited
    // decks are numbered, the same edit keeping its number.
    void doubletRunNames() {
        SweepView *v = View20m();
        Choose(v, "mnuSweepDoublet");
        varnok::DoubletForm *form = v->Doublet();
        auto *length = form->findChild<QDoubleSpinBox *>("spnDoubletLength");
        auto *height = form->findChild<QDoubleSpinBox *>("spnDoubletHeight");
        auto *wire = form->findChild<QDoubleSpinBox *>("spnDoubletDiameter");
        auto *ground = form->findChild<QComboBox *>("cboDoubletGround");
        auto *deck = form->findChild<QPlainTextEdit *>("txtDoubletDeck");
        length->setValue(20.5);
        height->setValue(10);
        wire->setValue(1.6);
        ground->setCurrentIndex(1);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 10 m high, 1.6 mm wire, perfect ground.nec"));
        height->setValue(12);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 12 m high, 1.6 mm wire, perfect ground.nec"));
        wire->setValue(2);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 12 m high, 2 mm wire, perfect ground.nec"));
        ground->setCurrentIndex(0);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 2 mm wire, free space.nec"));
        const QString plain = deck->toPlainText();
        deck->setPlainText("CM one\n" + plain);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 2 mm wire, free space, edit 1.nec"));
        deck->setPlainText("CM two\n" + plain);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 2 mm wire, free space, edit 2.nec"));
        deck->setPlainText("CM one\n" + plain);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 2 mm wire, free space, edit 1.nec"));
        // Saved, the run takes the file's name while the deck is as saved.
        form->AskSaveName = [this](const QString &) { return folder_->File("one.nec"); };
        Press(form, "btnDoubletSave");
        QCOMPARE(form->RunName(), QFileInfo(folder_->File("one.nec")).absoluteFilePath());
        deck->setPlainText(plain);
        QCOMPARE(form->RunName(), QString("Doublet 20.5 m, 2 mm wire, free space.nec"));

        if (RealNec2c().isEmpty()) QSKIP("nec2c is not installed: the runs were not compared");
        // Two heights over perfect ground run side by side.
        ground->setCurrentIndex(1);
        for (double h : {10.0, 12.0}) {
            height->setValue(h);
            Press(form, "btnDoubletRun");
            QTRY_VERIFY_WITH_TIMEOUT(!v->ModelRunning(), 60000);
        }
        QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
        QCOMPARE(v->MeasuredPaths(),
                 QStringList({"Doublet 20.5 m, 10 m high, 2 mm wire, perfect ground.nec",
                              "Doublet 20.5 m, 12 m high, 2 mm wire, perfect ground.nec"}));
        // Other heights, other impedances.
        const auto &bands = v->Results().Bands();
        QVERIFY(bands[1].points.front().load.Re != bands[2].points.front().load.Re);
    }

    // A run that fails shows what nec2c said, from its error output or else
    // the end of its printed output, and adds nothing.
    void failedRun_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("said");
        QTest::newRow("message in the output file")
            << QByteArray("printf '\\n  DATA CARD No:   1 EX   0\\n\\n  NO SEGMENT HAS AN ITAG OF "
                          "7\\n' > \"$4\"\nexit 255\n")
            << "NO SEGMENT HAS AN ITAG OF 7";
        QTest::newRow("message on the error output")
            << QByteArray("echo 'nec2c: band1.nec: No such file or directory' >&2\nexit 255\n")
            << "nec2c: band1.nec: No such file or directory";
        QTest::newRow("success without impedances")
            << QByteArray("echo 'NUMERICAL ELECTROMAGNETICS CODE' > \"$4\"\n")
            << "no feed-point impedance in the output";
    }
    void failedRun() {
        QFETCH(QByteArray, body);
        QFETCH(QString, said);
        SweepView *v = View20m();
        const QString program = Program(body);
        v->FindNec2c = [program] { return program; };
        QVERIFY(v->RunModel(folder_->File("bad.nec"), kDipole.toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(!v->ModelRunning(), 10000);
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].contains(said), qPrintable(told_[0]));
        QVERIFY(told_[0].contains("Nothing was added."));
        QVERIFY(v->MeasuredPaths().isEmpty());
        QCOMPARE(int(v->Results().Bands().size()), 1);
    }

    // Without nec2c the message says how to install it; a deck without a
    // source is refused before any run; neither adds anything.
    void refusedBeforeRunning() {
        SweepView *v = View20m();
        v->FindNec2c = [] { return QString(); };
        QVERIFY(!v->RunModel(folder_->File("a.nec"), kDipole.toStdString()));
        QCOMPARE(told_.size(), 1);
        QVERIFY2(told_[0].contains("apt-get install nec2c"), qPrintable(told_[0]));

        const QString program = Program("exit 0\n");
        v->FindNec2c = [program] { return program; };
        QVERIFY(!v->RunModel(folder_->File("a.nec"), "CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGE 0\nEN\n"));
        QCOMPARE(told_.size(), 2);
        QVERIFY2(told_[1].startsWith("a.nec: the deck has no EX card"), qPrintable(told_[1]));
        QVERIFY(!v->ModelRunning());
        QVERIFY(v->MeasuredPaths().isEmpty());

        // A program that cannot be started (not executable) is a failed run.
        QVERIFY(Put(folder_->File("not-a-program"), "x"));
        v->FindNec2c = [this] { return folder_->File("not-a-program"); };
        if (v->RunModel(folder_->File("a.nec"), kDipole.toStdString()))
            QTRY_VERIFY_WITH_TIMEOUT(!v->ModelRunning(), 10000);
        QCOMPARE(told_.size(), 3);
        QVERIFY2(told_[2].contains("could not be started"), qPrintable(told_[2]));
        QVERIFY(v->MeasuredPaths().isEmpty());
    }

    // nec2c's printed output and xnec2c's CSV chosen in the same entry are
    // read as they are, without a run.
    void outputAndCsvRead() {
        SweepView *v = View20m();
        v->FindNec2c = [] { return QString(); }; // a run would say so
        QVERIFY(Put(folder_->File("xnec2c.csv"),
                    "mhz,zreal,zimag,zmag,zphase,vswr,s11\n14,70,-20,72.8,-15.9,1.6,-12.7\n"
                    "14.35,74,10,74.7,7.7,1.5,-14\n"));
        QVERIFY(Put(folder_->File("run.out"),
                    "FREQUENCY : 1.4000E+01 MHz\n ANTENNA INPUT PARAMETERS\n"
                    "    1    11  1.0000E+00 0.0000E+00 1.2627E-02 5.0767E-03 "
                    "6.8174E+01 -2.7409E+01 1.2627E-02 5.0767E-03 6.3136E-03\n"));
        for (const char *name : {"xnec2c.csv", "run.out"}) {
            const QString path = folder_->File(name);
            v->AskOpenFileName = [path](const QString &, const QString &, const QString &) {
                return path;
            };
            Choose(v, "mnuSweepAddModelled");
        }
        QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
        QCOMPARE(v->MeasuredPaths().size(), 2);
        const auto &bands = v->Results().Bands();
        QCOMPARE(int(bands.size()), 3);
        QCOMPARE(bands[1].points.back().load.Re, 74.0);
        QCOMPARE(bands[2].points.front().load.Im, -27.409);
    }

    // The doublet form writes the deck of its fields, lets it be saved, and
    // runs the deck as shown; Escape closes it.
    void doubletForm() {
        SweepView *v = View20m();
        Choose(v, "mnuSweepDoublet");
        varnok::DoubletForm *form = v->Doublet();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        form->findChild<QDoubleSpinBox *>("spnDoubletLength")->setValue(20.5);
        form->findChild<QDoubleSpinBox *>("spnDoubletHeight")->setValue(10);
        form->findChild<QDoubleSpinBox *>("spnDoubletDiameter")->setValue(1.6);
        form->findChild<QComboBox *>("cboDoubletGround")->setCurrentIndex(1); // perfect
        auto *deck = form->findChild<QPlainTextEdit *>("txtDoubletDeck");
        // Written by hand for a 20.5 m doublet 10 m over perfect ground, for
        // the band up to 14.35 MHz: 21 segments, the middle one fed.
        QCOMPARE(deck->toPlainText(),
                 QString("CM Centre-fed doublet 20.5 m long, 10 m high, wire 1.6 mm, over perfect "
                         "ground\nCE\nGW 1 21 0 -10.25 10 0 10.25 10 0.0008\nGE 1\nGN 1\n"
                         "EX 0 1 11 0 1 0\nFR 0 1 0 0 14.35 0\nEN\n"));

        form->AskSaveName = [this](const QString &) { return folder_->File("mine.nec"); };
        Press(form, "btnDoubletSave");
        QCOMPARE(QString::fromUtf8(Contents(folder_->File("mine.nec"))), deck->toPlainText());

        // A zero length: no deck and no Run.
        form->findChild<QDoubleSpinBox *>("spnDoubletLength")->setValue(0);
        QVERIFY(!form->findChild<QPushButton *>("btnDoubletRun")->isEnabled());
        QVERIFY(form->findChild<QLabel *>("lblDoubletProblem")->text().contains("length"));
        // A wire that needs more segments than the form makes: refused, not capped
        // (20·9999 m·14.35 MHz/299.792458 = 9572.2, up to 9573).
        form->findChild<QDoubleSpinBox *>("spnDoubletLength")->setValue(9999);
        QVERIFY(!form->findChild<QPushButton *>("btnDoubletRun")->isEnabled());
        QVERIFY2(form->findChild<QLabel *>("lblDoubletProblem")->text().contains(
                     "needs 9573 segments to keep each within λ/20 at 14.35 MHz, and the form "
                     "makes at most 2001"),
                 qPrintable(form->findChild<QLabel *>("lblDoubletProblem")->text()));
        form->findChild<QDoubleSpinBox *>("spnDoubletLength")->setValue(20.5);

        if (!RealNec2c().isEmpty()) {
            Press(form, "btnDoubletRun");
            QTRY_VERIFY_WITH_TIMEOUT(!v->ModelRunning(), 60000);
            QVERIFY2(told_.isEmpty(), qPrintable(told_.join('\n')));
            QCOMPARE(v->MeasuredPaths(),
                     QStringList{QFileInfo(folder_->File("mine.nec")).absoluteFilePath()});
            QCOMPARE(int(v->Results().Bands()[1].points.size()), v->Results().PointsPerBand());
        }
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        if (RealNec2c().isEmpty()) QSKIP("nec2c is not installed: the doublet was not run");
    }
};

QTEST_MAIN(ModelledViewTest)
#include "tst_modelledview.moc"
