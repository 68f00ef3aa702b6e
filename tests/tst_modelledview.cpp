// Modelled antennas in the sweep view: a NEC-2 deck run through nec2c at the
// bands' sweep points from File, Add modelled antenna…, the doublet form, and
// what a missing nec2c, a failing run and a cancelled run leave (nothing).
// The runs that must fail or hang use a stand-in program written by the
// test; the real runs need nec2c and are skipped without it.
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include "antennas/doubletform.h"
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

class ModelledViewTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;
    SettingsSandbox config_;
    QStringList told_; // what the view said

    SweepView *View20m() {
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = [](const QString &, const QString &) {};
        w_->show();
        if (!QTest::qWaitForWindowExposed(w_.get())) qFatal("main window not shown");
        EnterLine(w_.get(), "50", "100", ".66", "1", "30");
        EnterBand(w_.get(), "1", "14", "14.35", "60", "10", "70", "20");
        SweepView *v = Open(*w_);
        v->ShowMessage = [this](const QString &, const QString &text) { told_ << text; };
        return v;
    }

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
    void initTestCase() {
        config_.Enter();
    }
    void init() {
        folder_ = std::make_unique<Folder>();
        told_.clear();
        config_.Clear();
    }
    void cleanup() {
        w_.reset();
        folder_.reset();
    }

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
            Program("echo \"$4\" > '" + started.toLocal8Bit() + "'\nexec sleep 60\n");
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
