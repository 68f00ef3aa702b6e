// The impedance calculator and the line figures, through the real window:
// type into the boxes, press CALC Z OUT (Command4) or CALC Z IN (Command5),
// read the boxes.
#include <QClipboard>
#include <QRegularExpression>

#include <map>

#include "core/numtext.h"
#include "testutil.h"

using testutil::Box;
using testutil::Press;
using testutil::Text;
using testutil::Type;

namespace {

// A fresh folder and the main window, shown and active, with the design texts
// typed back into the boxes that the first activation emptied.
struct Calculator {
    testutil::Folder folder;
    VARNOK w;
    QStringList messages;

    bool Open() {
        w.ShowMessage = [this](const QString &title, const QString &text) {
            messages << title + ": " + text;
        };
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) return false;
        testutil::TypeDesignValues(&w);
        return true;
    }

    // "NAME=text" entries typed as a user does.
    void TypeAll(const QStringList &entries) {
        for (const QString &e : entries) {
            const QString name = e.section('=', 0, 0);
            Type(&w, name.toLatin1().constData(), e.section('=', 1));
        }
    }

    std::map<QString, QString> Boxes() {
        std::map<QString, QString> m;
        for (QLineEdit *box : w.findChildren<QLineEdit *>())
            m[box->objectName()] = box->text();
        return m;
    }
};

const char *const kOutputs[] = {"LAMDA", "ZX01", "SWRIN", "SWROUT", "PWLOSS", "Pout",
                                "VOLT",  "AMPS", "ZINR",  "ZINX",   "LDRF",   "LDXF"};

// Every box but the description holds either nothing, one decimal number or
// what the user typed into it ("NAME=text" entries).
void VerifyAllBoxesNumeric(VARNOK &w, const QStringList &typed = {}) {
    for (QLineEdit *box : w.findChildren<QLineEdit *>()) {
        if (box->objectName() == "DESC" || box->text().isEmpty()) continue;
        if (typed.contains(box->objectName() + "=" + box->text())) continue;
        QVERIFY2(varnok::IsDecimalNumber(box->text().toStdString()),
                 qPrintable(box->objectName() + " shows " + box->text()));
    }
}

// No SWR below 1, no loss below 0 dB, no more power out than in.
void VerifyNoImpossibleFigure(VARNOK &w) {
    for (const char *swr : {"SWRIN", "SWROUT"})
        QVERIFY2(Text(&w, swr).isEmpty() || Text(&w, swr).toDouble() >= 1,
                 qPrintable(QString(swr) + " shows " + Text(&w, swr)));
    QVERIFY2(Text(&w, "PWLOSS").isEmpty() || Text(&w, "PWLOSS").toDouble() >= 0,
             qPrintable("PWLOSS shows " + Text(&w, "PWLOSS")));
    QVERIFY2(Text(&w, "Pout").isEmpty() ||
                 Text(&w, "Pout").toDouble() <= Text(&w, "PWR").toDouble(),
             qPrintable("Pout shows " + Text(&w, "Pout")));
}

// "NAME=text" entries checked against the boxes.
void VerifyBoxes(VARNOK &w, const QStringList &expected) {
    for (const QString &e : expected) {
        const QString name = e.section('=', 0, 0);
        QCOMPARE(Text(&w, name.toLatin1().constData()) + " in " + name,
                 e.section('=', 1) + " in " + name);
    }
}

} // namespace

class CalcWindow : public QObject {
    Q_OBJECT

  private slots:
    // CALC Z OUT with the start values of the feedline boxes at 7 MHz.
    void calcZOut_data() {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Z IN 100+j0") << QStringList{"FRQ1=7", "ZINR=100", "ZINX=0"}
                                     << QStringList{"LAMDA=0.281527801957453",
                                                    "ZX01=-0.69",
                                                    "LDRF=1032.5",
                                                    "LDXF=763.1",
                                                    "SWRIN=2",
                                                    "SWROUT=4.1",
                                                    "PWLOSS=0.1",
                                                    "Pout=97.7",
                                                    "VOLT=403",
                                                    "AMPS=0.9"};
        QTest::newRow("Z IN 50+j0")
            << QStringList{"FRQ1=7", "ZINR=50", "ZINX=0"}
            << QStringList{"ZX01=-0.69", "LDRF=929.9", "LDXF=1460.5", "SWRIN=1", "SWROUT=8.3",
                           "PWLOSS=0.1", "Pout=97.7",  "VOLT=573",    "AMPS=1.4"};
        // A line terminated in Zc = 404.9 − j0.69 shows Zc at its input.
        QTest::newRow("Z IN equal to Zc")
            << QStringList{"FRQ1=7", "ZINR=404.9", "ZINX=-0.69"}
            << QStringList{"ZX01=-0.69", "LDRF=404.9", "LDXF=-0.7", "SWRIN=8.1", "SWROUT=1",
                           "PWLOSS=0",   "Pout=100",   "VOLT=201",  "AMPS=0.4"};
        // Lossless: ZX 0, and a half-wave line (at 491.8219 MHz, 1 ft, VF 1) repeats the load.
        QTest::newRow("lossless half wave")
            << QStringList{"LOSS=0",        "VF=1",     "LENGTH=1", "Z0=50",
                           "FRQ1=491.8219", "ZINR=100", "ZINX=50"}
            << QStringList{"LAMDA=0.5", "ZX01=0", "LDRF=100", "LDXF=50", "PWLOSS=0"};
        QTest::newRow("lossless quarter wave inverts")
            << QStringList{"LOSS=0",         "VF=1",    "LENGTH=1", "Z0=50",
                           "FRQ1=245.91095", "ZINR=25", "ZINX=0"}
            << QStringList{"LAMDA=0.25", "ZX01=0", "LDRF=100", "LDXF=0", "SWROUT=2"};
    }

    void calcZOut() {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll(input);
        Press(&c.w, "Command4");
        VerifyBoxes(c.w, expected);
        QCOMPARE(c.w.StatusText(), QString());
        QCOMPARE(Text(&c.w, "LENGTH"), QString(input.contains("LENGTH=1") ? "1" : "36"));
        QVERIFY(c.messages.isEmpty());
    }

    // The calculator's point is slot 11 of the sweep point arrays; FeedVF keeps VF.
    void calcZOutKeepsItsPoint() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRQ1=7", "ZINR=100", "ZINX=0"});
        Press(&c.w, "Command4");
        const varnok::Global &g = c.w.Project();
        QCOMPARE(QString::fromStdString(varnok::BoxForm(g.PtLamda[11])),
                 QString("0.281527801957453"));
        QCOMPARE(g.PtLdR[11], 1032.5);
        QCOMPARE(g.PtLdX[11], 763.1);
        QCOMPARE(g.PtSWR[11], 4.1);
        QCOMPARE(g.PtFrq[11], 7.0);
        QVERIFY(g.FeedVF == varnok::StateValue::Number(.91));
    }

    // VF that reads 0 is taken as 0.1: 252 / (0.1 · 299.8 · 3.281) = 2.5619029978128261…
    void calcZOutWithoutVelocityFactor() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"VF=", "FRQ1=7", "ZINR=100", "ZINX=0"});
        Press(&c.w, "Command4");
        QCOMPARE(Text(&c.w, "LAMDA"), QString("2.56190299781283"));
        QCOMPARE(Text(&c.w, "VF"), QString());
        QVERIFY(c.w.Project().FeedVF == varnok::StateValue::Number(0.1));
    }

    // CALC Z OUT takes 2π as 6.28 for ZX, CALC Z IN as 2 · 3.1415926. For
    // 71.57 ohms, 1 dB/100 ft and VF 1 at 30 MHz, 100 · R0 · α/(β/2π) is
    // 71.57 · 983.6438 / (868.8 · 30) · 100 = 270.106: /6.28 = 43.01, /6.2831852 = 42.99.
    void zxConstantOfEachButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("zx");
        QTest::newRow("CALC Z OUT") << "Command4"
                                    << "-0.43";
        QTest::newRow("CALC Z IN") << "Command5"
                                   << "-0.42";
    }

    void zxConstantOfEachButton() {
        QFETCH(QString, button);
        QFETCH(QString, zx);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"Z0=71.57", "LOSS=1", "FRLOSS=30", "VF=1", "FRQ1=30", "ZINR=50", "ZINX=0",
                   "LDRF=50", "LDXF=0"});
        Press(&c.w, button.toLatin1().constData());
        QCOMPARE(Text(&c.w, "ZX01"), zx);
    }

    // CALC Z IN with the start values gives the first point of the design sweep.
    void calcZIn_data() {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("design antenna at 7 MHz") << QStringList{"FRQ1=7", "LDRF=503", "LDXF=1233"}
                                                 << QStringList{"LAMDA=0.281527801957453",
                                                                "ZX01=-0.69",
                                                                "ZINR=44.3",
                                                                "ZINX=-32",
                                                                "SWRIN=2",
                                                                "SWROUT=9.4"};
        QTest::newRow("design antenna at 7.4 MHz")
            << QStringList{"FRQ1=7.4", "LDRF=987", "LDXF=1656"}
            << QStringList{"ZX01=-0.67", "ZINR=44", "ZINX=47.6", "SWRIN=2.7", "SWROUT=9.6"};
        QTest::newRow("lossless, load equal to Z0")
            << QStringList{"LOSS=0", "FRQ1=7", "LDRF=404.9", "LDXF=0"}
            << QStringList{"ZX01=0",   "ZINR=404.9", "ZINX=0",   "SWROUT=1",
                           "PWLOSS=0", "Pout=100",   "VOLT=201", "AMPS=0.4"};
        QTest::newRow("lossless half wave repeats")
            << QStringList{"LOSS=0",        "VF=1",     "LENGTH=1", "Z0=50",
                           "FRQ1=491.8219", "LDRF=100", "LDXF=50"}
            << QStringList{"LAMDA=0.5", "ZINR=100", "ZINX=50"};
        QTest::newRow("lossless quarter wave inverts")
            << QStringList{"LOSS=0",         "VF=1",     "LENGTH=1", "Z0=50",
                           "FRQ1=245.91095", "LDRF=100", "LDXF=0"}
            << QStringList{"LAMDA=0.25", "ZINR=25", "ZINX=0", "SWRIN=2", "SWROUT=2"};
        // A large impedance is a figure like any other: 1 GΩ on 50 Ω is SWR
        // 2e9 / 100.
        QTest::newRow("no line passes 1 GOhm through")
            << QStringList{"LENGTH=0", "FRQ1=7", "LDRF=1e9", "LDXF=0"}
            << QStringList{"ZINR=1000000000", "ZINX=0", "SWRIN=20000000", "PWLOSS=0", "Pout=100"};
    }

    void calcZIn() {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll(input);
        Press(&c.w, "Command5");
        VerifyBoxes(c.w, expected);
        // No "No result"; a line of no length may carry the exact model's note
        // (its voltage and current are those at the load, not the standing
        // wave's that the boxes show).
        QVERIFY2(c.w.StatusText().isEmpty() || c.w.StatusText().startsWith("exact line model: "),
                 qPrintable(c.w.StatusText()));
        QVERIFY(c.messages.isEmpty());
    }

    void calcZInKeepsItsPoint() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRLOSS=0.5", "FRQ1=7", "LDRF=503", "LDXF=1233"});
        Press(&c.w, "Command5");
        const varnok::Global &g = c.w.Project();
        QCOMPARE(g.PtFrq[11], 7.0);
        QCOMPARE(g.PtLdR[11], 503.0);
        QCOMPARE(g.PtLdX[11], 1233.0);
        QCOMPARE(g.PtSWR[11], 9.4);
        // a loss frequency below 1 MHz is taken as the working frequency
        QVERIFY(g.FeedLossFrq == varnok::StateValue::Number(7));
        QVERIFY(g.FeedVF == varnok::StateValue::Number(.91));
    }

    // "CALC Z IN" with VF 0 gives what VF .1 gives, and sets FeedVF to 0.1.
    void calcZInVelocityFactorZero() {
        std::map<QString, QString> withPointOne;
        {
            Calculator c;
            QVERIFY(c.Open());
            c.TypeAll({"VF=.1", "FRQ1=7", "LDRF=503", "LDXF=1233"});
            Press(&c.w, "Command5");
            withPointOne = c.Boxes();
        }
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"VF=0", "FRQ1=7", "LDRF=503", "LDXF=1233"});
        Press(&c.w, "Command5");
        for (const char *name : kOutputs)
            QCOMPARE(Text(&c.w, name), withPointOne[name]);
        QVERIFY(c.w.Project().FeedVF == varnok::StateValue::Number(0.1));
    }

    // CALC Z IN then CALC Z OUT returns the load, within the tenths Z IN is shown in.
    void roundTripReturnsTheLoad() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRQ1=7", "LDRF=350", "LDXF=-60"});
        Press(&c.w, "Command5");
        c.TypeAll({"LDRF=", "LDXF="});
        Press(&c.w, "Command4");
        QVERIFY2(std::fabs(Text(&c.w, "LDRF").toDouble() - 350) <= 0.2,
                 qPrintable(Text(&c.w, "LDRF")));
        QVERIFY2(std::fabs(Text(&c.w, "LDXF").toDouble() + 60) <= 0.2,
                 qPrintable(Text(&c.w, "LDXF")));
    }

    // Nothing changes: CALC Z OUT refuses an empty FRQ1, CALC Z IN any FRQ1 that reads 0.
    void refusedFrequency_data() {
        QTest::addColumn<QString>("frq1");
        QTest::addColumn<QString>("button");
        QTest::newRow("Z OUT, empty") << ""
                                      << "Command4";
        QTest::newRow("Z IN, empty") << ""
                                     << "Command5";
        QTest::newRow("Z IN, 0") << "0"
                                 << "Command5";
        QTest::newRow("Z IN, not a number") << "x"
                                            << "Command5";
    }

    void refusedFrequency() {
        QFETCH(QString, frq1);
        QFETCH(QString, button);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRQ1=" + frq1, "ZINR=100", "ZINX=0", "LDRF=503", "LDXF=1233"});
        for (const char *name : kOutputs)
            if (Text(&c.w, name).isEmpty()) Box(&c.w, name)->setText("7777");
        const auto before = c.Boxes();
        Press(&c.w, button.toLatin1().constData());
        QVERIFY(c.Boxes() == before);
        QCOMPARE(c.w.StatusText(), QString());
    }

    // Undefined results and figures no passive antenna gives: the command
    // stops at the step without a result; boxes written before keep their
    // text, the later ones are emptied (none keeps the "7777" of an earlier
    // command), the status line says why and names the box at fault with
    // what it reads, and no box shows anything but a number.
    void undefinedResults_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("expected");
        const QStringList zout{"FRQ1=7", "ZINR=100", "ZINX=0"};
        const QStringList zin{"FRQ1=7", "LDRF=503", "LDXF=1233"};
        QTest::newRow("Z OUT, loss frequency 0")
            << "Command4" << zout + QStringList{"FRLOSS=0"}
            << "No result: the loss frequency is 0 (@ MHz reads as 0)"
            << QStringList{"LAMDA=0.281527801957453", "ZX01=", "LDRF=", "SWRIN=", "AMPS="};
        QTest::newRow("Z OUT, frequency 0") << "Command4" << zout + QStringList{"FRQ1=0"}
                                            << "No result: the frequency is 0 (FRQ reads as 0)"
                                            << QStringList{"LAMDA=0", "ZX01=", "LDRF="};
        QTest::newRow("Z OUT, frequency not a number")
            << "Command4" << zout + QStringList{"FRQ1=abc"}
            << "No result: the frequency is 0 (FRQ reads as 0)"
            << QStringList{"LAMDA=0", "ZX01=", "LDRF="};
        QTest::newRow("Z OUT, negative frequency")
            << "Command4" << zout + QStringList{"FRQ1=-7"}
            << "No result: the frequency is negative (FRQ reads as -7)"
            << QStringList{"LAMDA=-0.281527801957453", "ZX01=", "LDRF="};
        QTest::newRow("Z OUT, ZR 0")
            << "Command4" << QStringList{"FRQ1=7", "Z0=0", "ZINR=0", "ZINX=0"}
            << "No result: the line impedance is 0 (ZR reads as 0)"
            << QStringList{"LAMDA=0.281527801957453", "ZX01=", "LDRF=", "LDXF=", "SWRIN="};
        QTest::newRow("Z OUT, ZR negative")
            << "Command4" << zout + QStringList{"Z0=-50"}
            << "No result: the line impedance is negative (ZR reads as -50)"
            << QStringList{"ZX01=", "LDRF=", "SWROUT="};
        QTest::newRow("Z OUT, exponential overflows")
            << "Command4" << zout + QStringList{"LOSS=1e6"}
            << "No result: the line loss is too large (DB/100 reads as 1000000)"
            << QStringList{"LDRF=", "LDXF=", "SWRIN="};
        QTest::newRow("Z OUT, negative source")
            << "Command4" << zout + QStringList{"LNZ=-100"}
            << "No result: an SWR against a negative resistance does not exist (SOURCE reads as "
               "-100)"
            << QStringList{"LDRF=1032.5", "LDXF=763.1", "SWRIN=", "SWROUT=", "PWLOSS="};
        QTest::newRow("Z OUT, Z IN with negative resistance")
            << "Command4" << QStringList{"FRQ1=7", "ZINR=-100", "ZINX=20"}
            << "No result: the impedance at the transmitter end has negative resistance: no "
               "passive antenna gives this (Z IN R reads as -100)"
            << QStringList{"LAMDA=0.281527801957453", "ZX01=-0.69", "LDRF=", "SWRIN="};
        // 10 dB/100 ft: αl = 0.2 Np, so |ρ| at the input is at most e^(−0.4) = 0.67;
        // 1 ohm on 404.9 ohms is ρ = 0.995, which only a load of negative
        // resistance (−937.3 + j1116.2) gives.
        QTest::newRow("Z OUT, Z IN that no passive antenna gives")
            << "Command4" << QStringList{"FRQ1=7", "LOSS=10", "ZINR=1", "ZINX=0"}
            << "No result: the load has negative resistance: no passive antenna gives this (Z IN "
               "R reads as 1)"
            << QStringList{"ZX01=-45.83", "LDRF=", "LDXF=", "SWRIN=", "SWROUT="};
        // CALC Z IN takes the loss as stated at FRQ1 when FRLOSS is below 1
        // (.152 dB at 7 MHz: ZX −1.44); the loss figure itself reads FRLOSS.
        QTest::newRow("Z IN, loss frequency 0")
            << "Command5" << zin + QStringList{"FRLOSS=0"}
            << "No result: the loss frequency is 0 (@ MHz reads as 0)"
            << QStringList{"ZX01=-1.44", "SWROUT=9.4", "PWLOSS=", "Pout=", "VOLT=", "AMPS="};
        QTest::newRow("Z IN, negative frequency")
            << "Command5" << zin + QStringList{"FRQ1=-7"}
            << "No result: the frequency is negative (FRQ reads as -7)"
            << QStringList{"LAMDA=", "ZX01=", "ZINR="};
        QTest::newRow("Z IN, ZR 0 and a load of 0")
            << "Command5" << QStringList{"FRQ1=7", "Z0=0", "LDRF=0", "LDXF=0"}
            << "No result: the line impedance is 0 (ZR reads as 0)"
            << QStringList{"ZX01=", "LAMDA=", "ZINR=", "SWRIN="};
        // An opaque line shows Zc at its input; the loss figure overflows.
        QTest::newRow("Z IN, exponential overflows")
            << "Command5" << zin + QStringList{"LOSS=1e6"}
            << "No result: the line loss is too large (DB/100 reads as 1000000)"
            << QStringList{"ZINR=404.9", "SWROUT=9.4", "PWLOSS=", "Pout="};
        // Was a flat SWR of 65.7 at the load with 0 V.
        QTest::newRow("Z IN, ZR 0")
            << "Command5" << QStringList{"FRQ1=7", "Z0=0", "LDRF=50", "LDXF=0"}
            << "No result: the line impedance is 0 (ZR reads as 0)"
            << QStringList{"ZINR=", "ZINX=", "SWROUT=", "VOLT=", "AMPS="};
        QTest::newRow("Z IN, load with negative resistance")
            << "Command5" << QStringList{"FRQ1=7", "LDRF=-50", "LDXF=100"}
            << "No result: the load has negative resistance: no passive antenna gives this (Z "
               "OUT R reads as -50)"
            << QStringList{
                   "ZX01=-0.69", "LAMDA=0.281527801957453", "ZINR=", "SWRIN=", "SWROUT=", "PWLOSS=",
                   "Pout="};
        QTest::newRow("Z IN, negative loss")
            << "Command5" << zin + QStringList{"LOSS=-.152"}
            << "No result: the line loss comes out negative: a line does not amplify (DB/100 "
               "reads as -0.152)"
            << QStringList{"ZX01=", "LAMDA=", "ZINR=", "PWLOSS=", "Pout="};
        QTest::newRow("Z IN, negative length")
            << "Command5" << zin + QStringList{"LENGTH=-36"}
            << "No result: the line loss comes out negative: a line does not amplify (L reads as "
               "-36)"
            << QStringList{"ZX01=", "ZINR=", "PWLOSS=", "Pout="};
        QTest::newRow("Z IN, negative power")
            << "Command5" << zin + QStringList{"PWR=-100"}
            << "No result: the power into the line is negative (PW IN reads as -100)"
            << QStringList{"ZINR=44.3", "SWROUT=9.4", "PWLOSS=0.1", "Pout=", "VOLT=", "AMPS="};
    }

    void undefinedResults() {
        QFETCH(QString, button);
        QFETCH(QStringList, input);
        QFETCH(QString, status);
        QFETCH(QStringList, expected);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll(input);
        for (const char *name : kOutputs)
            if (input.filter(QRegularExpression("^" + QString(name) + "=")).isEmpty())
                Box(&c.w, name)->setText("7777");
        Press(&c.w, button.toLatin1().constData());
        QCOMPARE(c.w.StatusText(), status);
        VerifyBoxes(c.w, expected);
        VerifyAllBoxesNumeric(c.w, input);
        VerifyNoImpossibleFigure(c.w);
        QVERIFY(c.messages.isEmpty());
    }

    // One story: where the main window's LOSS, PW OUT, VOLTS or AMPS differ
    // from the exact line model, the status line gives the exact figures
    // and the boxes keep their own. The doublet's exact figures come from a
    // ladder simulation of the line (20000 sections): 7.416 dB, 18.13 W,
    // 5670.9 V and 6.785 A; the main window's loss there is 14.7 dB. A coax
    // line near match tells one story: no note. A box whose text is not
    // wholly a number is read as always and said: "3,8" is 3 MHz.
    void exactModelNote_data() {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        const QStringList doublet{"Z0=450", "LENGTH=58",  "VF=.9",     "LOSS=.44",
                                  "FRLOSS=30", "LNZ=50",  "PWR=100",   "FRQ1=1.85",
                                  "LDRF=3.1",  "LDXF=2301.3"};
        const QStringList coax{"Z0=50",   "LENGTH=100", "VF=.66",  "LOSS=.6", "FRLOSS=10",
                               "LNZ=50",  "PWR=100",    "LDRF=55", "LDXF=5"};
        QTest::newRow("doublet on window line")
            << doublet << QStringList{"PWLOSS=14.7"}
            << "exact line model: 7.42 dB, 18.1 W, 5671 V RMS, 6.78 A RMS maximum \u2014 View > "
               "Sweep view";
        QTest::newRow("coax near match") << coax + QStringList{"FRQ1=14"} << QStringList{}
                                         << QString();
        QTest::newRow("decimal comma") << coax + QStringList{"FRQ1=3,8"} << QStringList{"FRQ1=3,8"}
                                       << "FRQ reads '3,8' as 3; write 3.8";
        QTest::newRow("decimal point") << coax + QStringList{"FRQ1=3.8"} << QStringList{"FRQ1=3.8"}
                                       << QString();
        QTest::newRow("a unit after the length")
            << coax + QStringList{"FRQ1=3.8", "LENGTH=100ft"} << QStringList{}
            << "L reads '100ft' as 100; write the number alone";
    }
    void exactModelNote() {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll(input);
        Press(&c.w, "Command5");
        VerifyBoxes(c.w, expected);
        QCOMPARE(c.w.StatusText(), status);
        // A note is no warning: no sign beside it.
        auto *sign = c.w.findChild<QLabel *>("NoResultSign");
        QVERIFY(sign);
        QVERIFY(sign->pixmap().isNull());
    }

    // A line of no length passes the load through; ZX is that of any length.
    void zeroLength_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        // The boxes show √(SWR·R0·P), the standing wave's crest, which a line
        // of no length does not reach: the exact model's figures are noted.
        QTest::addColumn<QString>("status");
        QTest::newRow("Z OUT") << "Command4"
                               << QStringList{"LENGTH=0", "FRQ1=7", "ZINR=100.05", "ZINX=-33.35"}
                               << QStringList{"LAMDA=0", "ZX01=-0.69", "LDRF=100.1", "LDXF=-33.3",
                                              "PWLOSS=0"}
                               // 100 W into 100.1 − j33.3: |I| = √(100/100.1), |V| = |I|·|Z|.
                               << "exact line model: 0.00 dB, 100.0 W, 105 V RMS, 1.00 A RMS "
                                  "maximum \u2014 View > Sweep view";
        QTest::newRow("Z IN") << "Command5"
                              << QStringList{"LENGTH=0", "FRQ1=7", "LDRF=503", "LDXF=1233"}
                              << QStringList{"LAMDA=0", "ZX01=-0.69", "ZINR=503", "ZINX=1233",
                                             "PWLOSS=0"}
                              // |I| = √(100/503) = 0.446 A, |V| = |I|·1331.65 = 594 V.
                              << "exact line model: 0.00 dB, 100.0 W, 594 V RMS, 0.45 A RMS "
                                 "maximum \u2014 View > Sweep view";
    }

    void zeroLength() {
        QFETCH(QString, button);
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll(input);
        QFETCH(QString, status);
        Press(&c.w, button.toLatin1().constData());
        VerifyBoxes(c.w, expected);
        QCOMPARE(c.w.StatusText(), status);
    }

    // "No result" stands out on the status line (a warning sign, dark red
    // text) and goes at the next command with a result.
    void statusClearsAtTheNextSuccess() {
        Calculator c;
        QVERIFY(c.Open());
        auto *sign = c.w.findChild<QLabel *>("NoResultSign");
        auto *text = c.w.findChild<QLabel *>("NoResultText");
        QVERIFY(sign && text);
        QVERIFY(sign->pixmap().isNull());
        c.TypeAll({"FRLOSS=0", "FRQ1=7", "ZINR=100", "ZINX=0"});
        Press(&c.w, "Command4");
        QCOMPARE(c.w.StatusText(),
                 QString("No result: the loss frequency is 0 (@ MHz reads as 0)"));
        QCOMPARE(text->text(), c.w.StatusText());
        QVERIFY(text->isVisible() && sign->isVisible());
        QVERIFY(!sign->pixmap().isNull());
        QVERIFY(text->palette().color(QPalette::WindowText) !=
                c.w.palette().color(QPalette::WindowText));
        Type(&c.w, "FRLOSS", "30");
        Press(&c.w, "Command4");
        QCOMPARE(c.w.StatusText(), QString());
        QVERIFY(sign->pixmap().isNull());
        QCOMPARE(Text(&c.w, "LDRF"), QString("1032.5"));
    }

    // A command that stops without result empties the figures it did not
    // reach: no LOSS or PW OUT of an earlier command beside its new Z IN.
    void noResultEmptiesWhatItDidNotReach() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRQ1=7", "LDRF=503", "LDXF=1233"});
        Press(&c.w, "Command5");
        const char *const lossAndPower[] = {"PWLOSS", "Pout", "VOLT", "AMPS"};
        for (const char *name : lossAndPower)
            QVERIFY2(!Text(&c.w, name).isEmpty(), name);
        QCOMPARE(Text(&c.w, "ZX01"), QString("-0.69"));
        // The loss now holds at 7 MHz for Z IN, while the loss figure has no
        // frequency to scale from.
        Type(&c.w, "FRLOSS", "0");
        Press(&c.w, "Command5");
        QCOMPARE(c.w.StatusText(),
                 QString("No result: the loss frequency is 0 (@ MHz reads as 0)"));
        QCOMPARE(Text(&c.w, "ZX01"), QString("-1.44"));
        for (const char *name : {"ZINR", "ZINX", "SWRIN", "SWROUT"})
            QVERIFY2(!Text(&c.w, name).isEmpty(), name);
        for (const char *name : lossAndPower)
            QCOMPARE(Text(&c.w, name), QString());
    }

    // A figure wider than its box shows its beginning, as it is read, and the
    // whole of it as tooltip; a figure that fits has none.
    void wideFigureShowsItsBeginning() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRQ1=7", "ZINR=100", "ZINX=0"});
        Press(&c.w, "Command4");
        QLineEdit *lamda = Box(&c.w, "LAMDA");
        QCOMPARE(lamda->text(), QString("0.281527801957453"));
        QVERIFY(lamda->fontMetrics().horizontalAdvance(lamda->text()) > lamda->width());
        QCOMPARE(lamda->cursorPosition(), 0);
        lamda->grab(); // lays the text out as the screen shows it
        const QRect cursor = lamda->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(cursor.left() < lamda->width() / 4, qPrintable(QString::number(cursor.left())));
        QCOMPARE(lamda->toolTip(), lamda->text());
        QCOMPARE(Box(&c.w, "ZX01")->toolTip(), QString());
        // Typed text alike.
        const QString description = "135 ft doublet fed with 100 ft of 450-ohm window line, "
                                    "measured at the shack end";
        Type(&c.w, "DESC", description);
        QCOMPARE(Box(&c.w, "DESC")->toolTip(), description);
        Type(&c.w, "DESC", "dipole");
        QCOMPARE(Box(&c.w, "DESC")->toolTip(), QString());
    }

    // --- LineLoss and CalcVolts, on a window that is not shown ---

    // LOSS 1 dB/100 ft at 30 MHz, 100 ft of 50-ohm line; the point in slot N.
    void lineLoss_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("loss");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("swr");
        QTest::addColumn<QString>("total");
        QTest::newRow("matched, 1 dB") << 11 << "1" << 30.0 << 50.0 << 0.0 << "1"
                                       << "1";
        QTest::newRow("four times the frequency") << 11 << "1" << 120.0 << 50.0 << 0.0 << "1"
                                                  << "2";
        QTest::newRow("rho 0.5") << 4 << "1" << 30.0 << 150.0 << 0.0 << "3"
                                 << "1.5";
        QTest::newRow("pure reactance: rho 0.97") << 0 << "1" << 30.0 << 0.0 << 50.0 << "65.7"
                                                  << "9.4";
        QTest::newRow("lossless") << 10 << "0" << 30.0 << 150.0 << 0.0 << "3"
                                  << "0";
    }

    void lineLoss() {
        QFETCH(int, n);
        QFETCH(QString, loss);
        QFETCH(double, mhz);
        QFETCH(double, r);
        QFETCH(double, x);
        QFETCH(QString, swr);
        QFETCH(QString, total);
        testutil::Folder folder;
        VARNOK w;
        Box(&w, "Z0")->setText("50");
        Box(&w, "LOSS")->setText(loss);
        Box(&w, "FRLOSS")->setText("30");
        Box(&w, "LENGTH")->setText("100");
        varnok::Global &g = w.Project();
        // other slots hold a different point, so the slot number counts
        g.PtFrq.fill(1000), g.PtLdR.fill(5), g.PtLdX.fill(500);
        g.PtFrq[n] = mhz, g.PtLdR[n] = r, g.PtLdX[n] = x;
        w.LineLoss(n);
        QCOMPARE(Text(&w, "SWROUT"), swr);
        QCOMPARE(Text(&w, "PWLOSS"), total);
    }

    void calcVolts_data() {
        QTest::addColumn<QString>("pwr");
        QTest::addColumn<QString>("pwloss");
        QTest::addColumn<QString>("swrout");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("matched, lossless") << "100"
                                           << "0"
                                           << "1" << QStringList{"Pout=100", "VOLT=71", "AMPS=1.4"};
        QTest::newRow("3 dB, SWR 2") << "100"
                                     << "3"
                                     << "2" << QStringList{"Pout=50.1", "VOLT=71", "AMPS=1.4"};
        QTest::newRow("SWR empty counts as 1")
            << "100"
            << "0"
            << "" << QStringList{"Pout=100", "VOLT=71", "AMPS=1.4"};
        // √(50 · 99.4) = 70.498 → 70; the unrounded 99.405 W would give 70.5 → 71
        QTest::newRow("power read back as shown")
            << "99.405"
            << "0"
            << "1" << QStringList{"Pout=99.4", "VOLT=70", "AMPS=1.4"};
        // √(1.4 · 50 · 100) = 83.67 → 84 V; 84 / 50 = 1.68 A, cut to 1.6
        QTest::newRow("current cut, not rounded")
            << "100"
            << "0"
            << "1.4" << QStringList{"Pout=100", "VOLT=84", "AMPS=1.6"};
        QTest::newRow("loss beyond the exponential")
            << "100"
            << "1e6"
            << "1" << QStringList{"Pout=0", "VOLT=0", "AMPS=0"};
    }

    void calcVolts() {
        QFETCH(QString, pwr);
        QFETCH(QString, pwloss);
        QFETCH(QString, swrout);
        QFETCH(QStringList, expected);
        testutil::Folder folder;
        VARNOK w;
        Box(&w, "Z0")->setText("50");
        Box(&w, "PWR")->setText(pwr);
        Box(&w, "PWLOSS")->setText(pwloss);
        Box(&w, "SWROUT")->setText(swrout);
        w.CalcVolts();
        VerifyBoxes(w, expected);
    }

    // --- LAMDA: wavelengths to feet when the user leaves the box ---

    void lamdaLostFocus_data() {
        QTest::addColumn<QString>("lamda");
        QTest::addColumn<QString>("vf");
        QTest::addColumn<QString>("frq1");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("frq1After");
        QTest::newRow("quarter wave at 14 MHz") << "0.25"
                                                << "0.66"
                                                << "14"
                                                << "11.59"
                                                << "14";
        QTest::newRow("one wavelength at 7 MHz") << "1"
                                                 << ".91"
                                                 << "7"
                                                 << "127.87"
                                                 << "7";
        QTest::newRow("FRQ1 empty: 1 MHz") << "1"
                                           << ".91"
                                           << ""
                                           << "895.12"
                                           << "1";
        QTest::newRow("FRQ1 not a number: 1 MHz") << "1"
                                                  << ".91"
                                                  << "x"
                                                  << "895.12"
                                                  << "1";
        QTest::newRow("VF 0 gives 0 ft") << "1"
                                         << "0"
                                         << "7"
                                         << "0"
                                         << "7";
    }

    void lamdaLostFocus() {
        QFETCH(QString, lamda);
        QFETCH(QString, vf);
        QFETCH(QString, frq1);
        QFETCH(QString, length);
        QFETCH(QString, frq1After);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"VF=" + vf, "FRQ1=" + frq1, "LAMDA=" + lamda});
        QCOMPARE(Text(&c.w, "LENGTH"), QString("36")); // nothing yet: LAMDA has the focus
        QTest::keyClick(Box(&c.w, "LAMDA"), Qt::Key_Tab);
        QVERIFY(!Box(&c.w, "LAMDA")->hasFocus());
        QCOMPARE(Text(&c.w, "LENGTH"), length);
        QCOMPARE(Text(&c.w, "FRQ1"), frq1After);
        // Text that is not a number is read as 0 (and so 1 MHz), and said.
        QCOMPARE(c.w.StatusText(), frq1 == "x" ? QString("FRQ reads 'x' as 0; write the number alone")
                                               : QString());
    }

    void lamdaLostFocusOverflow() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"VF=1e10", "FRQ1=1", "LAMDA=1e300"});
        QTest::keyClick(Box(&c.w, "LAMDA"), Qt::Key_Tab);
        QCOMPARE(c.w.StatusText(),
                 QString("No result: the length is out of range (LAMDA reads as 1E+300)"));
        QCOMPARE(Text(&c.w, "LENGTH"), QString("36"));
        VerifyAllBoxesNumeric(c.w);
    }

    // Passing through LAMDA, or leaving it as it was, changes nothing (seen:
    // Tab through the empty box made LENGTH 0 and FRQ1 1).
    void lamdaPassedThroughChangesNothing_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("frq1");
        QTest::addColumn<QString>("how");
        QTest::newRow("Tab through the empty box") << "36"
                                                   << ""
                                                   << "tab";
        QTest::newRow("clicked into, then away") << "36"
                                                 << ""
                                                 << "click";
        QTest::newRow("the calculator's figure, Tab through") << "36.004"
                                                              << "7"
                                                              << "calc";
        QTest::newRow("written while elsewhere, Tab through") << "36"
                                                              << "7"
                                                              << "written";
    }
    void lamdaPassedThroughChangesNothing() {
        QFETCH(QString, length);
        QFETCH(QString, frq1);
        QFETCH(QString, how);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"LENGTH=" + length, "FRQ1=" + frq1, "ZINR=100", "ZINX=0"});
        QLineEdit *lamda = Box(&c.w, "LAMDA");
        if (how == "calc") {
            Press(&c.w, "Command4");
            QCOMPARE(Text(&c.w, "LAMDA").left(5), QString("0.281"));
        } else if (how == "written") {
            lamda->setText("2");
        }
        const QString shown = lamda->text();
        if (how == "click") {
            QTest::mouseClick(lamda, Qt::LeftButton);
            QVERIFY(lamda->hasFocus());
            QTest::mouseClick(Box(&c.w, "VOLT"), Qt::LeftButton);
        } else {
            Box(&c.w, "ZX01")->setFocus(Qt::TabFocusReason);
            QTest::keyClick(Box(&c.w, "ZX01"), Qt::Key_Tab);
            QVERIFY(lamda->hasFocus());
            QTest::keyClick(lamda, Qt::Key_Tab);
        }
        QVERIFY(!lamda->hasFocus());
        QCOMPARE(Text(&c.w, "LENGTH"), length);
        QCOMPARE(Text(&c.w, "FRQ1"), frq1);
        QCOMPARE(lamda->text(), shown);
        QCOMPARE(c.w.StatusText(), QString());
    }

    // A length in wavelengths given while the box has the focus, however it
    // arrives, becomes feet when the user leaves the box.
    void lamdaChangedWhileFocusedConverts_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("typed") << "typed";
        QTest::newRow("pasted") << "pasted";
        QTest::newRow("set while focused") << "set";
        QTest::newRow("typed, left by a click") << "click";
    }
    void lamdaChangedWhileFocusedConverts() {
        QFETCH(QString, how);
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"VF=.66", "FRQ1=14"});
        QLineEdit *lamda = Box(&c.w, "LAMDA");
        lamda->setFocus(Qt::TabFocusReason);
        QVERIFY(lamda->hasFocus());
        if (how == "pasted") {
            QGuiApplication::clipboard()->setText("0.25");
            QTest::keyClick(lamda, Qt::Key_V, Qt::ControlModifier);
        } else if (how == "set") {
            lamda->setText("0.25");
        } else {
            QTest::keyClicks(lamda, "0.25");
        }
        QCOMPARE(lamda->text(), QString("0.25"));
        QCOMPARE(Text(&c.w, "LENGTH"), QString("36"));
        if (how == "click")
            QTest::mouseClick(Box(&c.w, "VOLT"), Qt::LeftButton);
        else
            QTest::keyClick(lamda, Qt::Key_Tab);
        // 0.25 · 0.66 · 299.8 m/µs / 14 MHz · 3.281 ft/m = 11.59 ft
        QCOMPARE(Text(&c.w, "LENGTH"), QString("11.59"));
        // Once converted, passing through again changes nothing.
        Type(&c.w, "LENGTH", "36");
        lamda->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lamda, Qt::Key_Tab);
        QCOMPARE(Text(&c.w, "LENGTH"), QString("36"));
    }

    // Writing LAMDA from the program (as the calculator does) leaves LENGTH alone.
    void programWriteToLamdaKeepsLength() {
        Calculator c;
        QVERIFY(c.Open());
        c.TypeAll({"FRQ1=7", "ZINR=100", "ZINX=0"});
        Box(&c.w, "LAMDA")->setText("2");
        QCOMPARE(Text(&c.w, "LENGTH"), QString("36"));
        Press(&c.w, "Command4");
        QCOMPARE(Text(&c.w, "LAMDA"), QString("0.281527801957453"));
        Press(&c.w, "Command5");
        QCOMPARE(Text(&c.w, "LENGTH"), QString("36"));
    }
};

QTEST_MAIN(CalcWindow)
#include "tst_calc.moc"
