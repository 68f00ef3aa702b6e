// Lengths in metres: View, Units. With metres chosen, the LENGTH and LOSS
// boxes take metres and dB per 100 m and every figure is what the same line in
// feet gives; the state and the data files keep feet and dB per 100 ft. The
// feet figures are the reference: 20 m is 65.6168 ft to the ten-thousandth
// (20 / 0.3048 = 65.61679790...), and 1 dB/100 m is 0.3048 dB/100 ft exactly.
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "sweep/sweepcharts.h"
#include "sweep/sweepview.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

namespace {

// A feedline and a band: the line's loss in dB/100 m and the same in
// dB/100 ft (times 0.3048, exact in decimals); the band's ends and loads.
struct Case {
    const char *z0, *vf, *lossMetres, *lossFeet, *lossMhz;
    const char *f0, *f1, *r0, *x0, *r1, *x1;
};

void CaseColumns() {
    QTest::addColumn<QStringList>("c");
}

// clang-format off
void CaseRows() {
    QTest::newRow("ladder line, 40 m, high SWR")
        << QStringList{"404.9", ".91", "0.5", "0.1524", "30", "7", "7.4", "503", "1233", "987", "1656"};
    QTest::newRow("coax, 20 m, near match")
        << QStringList{"50", ".66", "2", "0.6096", "14", "14", "14.35", "60", "-25", "75", "30"};
    QTest::newRow("coax, 80 m, loss quoted at 30 MHz")
        << QStringList{"50", ".82", "3.5", "1.0668", "30", "3.5", "3.8", "20", "10", "35", "-40"};
    QTest::newRow("lossless line, 10 m")
        << QStringList{"300", "1", "0", "0", "28", "28", "29.7", "150", "300", "600", "-200"};
}
// clang-format on

QString Field(const QStringList &c, int k) {
    return c.at(k);
}
enum { kZ0, kVf, kLossM, kLossFt, kLossMhz, kF0, kF1, kR0, kX0, kR1, kX1 };

// Relative agreement: 20 m and 65.6168 ft differ by 3 parts in a billion.
bool Near(double a, double b, double rel = 1e-6) {
    return std::fabs(a - b) <= rel * std::max({std::fabs(a), std::fabs(b), 1e-9});
}
bool NearText(const QString &a, const QString &b) {
    return a == b || Near(a.toDouble(), b.toDouble());
}

// The figures boxes of a calculation: the calculator's and the readout's.
const char *const kFigureBoxes[] = {"ZINR", "ZINX", "SWRIN", "SWROUT", "PWLOSS", "Pout",
                                    "VOLT", "AMPS", "LAMDA", "ZX01",   "LDRF",   "LDXF"};

QStringList Figures(VARNOK &w) {
    QStringList out;
    for (const char *name : kFigureBoxes)
        out << Text(&w, name);
    return out;
}

void Unit(VARNOK &w, bool metres) {
    Choose(&w, metres ? "mnuUnitsMetres" : "mnuUnitsFeet");
}

// The feedline and band of a case, in the unit chosen.
void EnterCase(VARNOK &w, const QStringList &c, bool metres) {
    EnterBand(&w, "1", qPrintable(Field(c, kF0)), qPrintable(Field(c, kF1)),
              qPrintable(Field(c, kR0)), qPrintable(Field(c, kX0)), qPrintable(Field(c, kR1)),
              qPrintable(Field(c, kX1)));
    EnterLine(&w, qPrintable(Field(c, kZ0)), metres ? "20" : "65.6168", qPrintable(Field(c, kVf)),
              qPrintable(Field(c, metres ? kLossM : kLossFt)), qPrintable(Field(c, kLossMhz)));
}

// CSV rows split into cells, the header first.
QList<QStringList> CsvRows(const QByteArray &bytes) {
    QList<QStringList> rows;
    for (const QByteArray &line : bytes.split('\n'))
        // The "#" lines before the header name the feedline, in the unit shown.
        if (!line.isEmpty() && !line.startsWith('#'))
            rows << QString::fromUtf8(line.trimmed()).split(',');
    return rows;
}

} // namespace

class MetresTest : public QObject, private WindowCase {
    Q_OBJECT

  private:
    // CALC Z IN from the band's start load at its start frequency.
    QStringList CalcZIn(VARNOK &w, const QStringList &c) {
        Type(&w, "FRQ1", Field(c, kF0));
        Type(&w, "LDRF", Field(c, kR0));
        Type(&w, "LDXF", Field(c, kX0));
        Press(&w, "Command5");
        return Figures(w);
    }

  private slots:
    void initTestCase() { EnterSandbox(); }
    void init() { StartCase(); } // without a remembered unit
    void cleanup() { EndCase(); }

    // --- the menu and the captions ---

    void feetAreTheDefaultAndMetresAreRemembered() {
        VARNOK &w = Window();
        auto *feet = w.findChild<QAction *>("mnuUnitsFeet");
        auto *metres = w.findChild<QAction *>("mnuUnitsMetres");
        QVERIFY(feet && metres);
        QVERIFY(feet->isChecked() && !metres->isChecked());
        QCOMPARE(Caption(&w, "Label7"), QString("L"));
        QCOMPARE(Caption(&w, "Label9"), QString("DB/100 @ MHz"));

        Unit(w, true);
        QVERIFY(metres->isChecked() && !feet->isChecked());
        QCOMPARE(Caption(&w, "Label7"), QString("L (m)"));
        QCOMPARE(Caption(&w, "Label9"), QString("DB/100 m @ MHz"));
        QCOMPARE(Box(&w, "LENGTH")->accessibleName(), QString("Feedline length, metres"));
        QCOMPARE(Box(&w, "LOSS")->accessibleName(), QString("Feedline loss, dB per 100 metres"));
        for (const char *name : {"Label7", "Label9"}) {
            auto *label = w.findChild<QLabel *>(name);
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
        }

        // The next start shows metres; choosing feet again is remembered too.
        VARNOK &again = Window();
        QVERIFY(again.findChild<QAction *>("mnuUnitsMetres")->isChecked());
        QCOMPARE(Caption(&again, "Label7"), QString("L (m)"));
        Unit(again, false);
        QCOMPARE(Caption(&again, "Label7"), QString("L"));
        QVERIFY(Window().findChild<QAction *>("mnuUnitsFeet")->isChecked());
    }

    void menuHasAccessKeys() {
        VARNOK &w = Window();
        auto *view = w.findChild<QMenu *>("mnuView");
        auto *units = w.findChild<QMenu *>("mnuUnits");
        QVERIFY(view && units);
        QCOMPARE(units->menuAction()->text(), QString("&Units"));
        QVERIFY(view->actions().contains(units->menuAction()));
        QStringList keys;
        for (QAction *a : view->actions())
            if (!a->isSeparator()) keys << a->text().section('&', 1).left(1).toLower();
        QCOMPARE(keys.removeDuplicates(), 0);
        QCOMPARE(units->actions().size(), 2);
        QCOMPARE(units->actions()[0]->text(), QString("&Feet"));
        QCOMPARE(units->actions()[1]->text(), QString("&Metres"));
        QVERIFY(units->actions()[0]->actionGroup() &&
                units->actions()[0]->actionGroup()->isExclusive());
    }

    // --- the same line in either unit gives the same figures ---

    void calcZInAgrees_data() {
        CaseColumns();
        CaseRows();
    }
    void calcZInAgrees() {
        QFETCH(QStringList, c);
        VARNOK &w = Window();
        EnterCase(w, c, false);
        const QStringList feet = CalcZIn(w, c);
        const QString feetStatus = w.StatusText();
        Unit(w, true);
        EnterCase(w, c, true);
        const QStringList metres = CalcZIn(w, c);
        // A result in both; where the exact line model differs, its note is
        // the same in either unit.
        QVERIFY2(!w.StatusText().startsWith("No result"), qPrintable(w.StatusText()));
        QCOMPARE(w.StatusText(), feetStatus);
        for (int k = 0; k < feet.size(); ++k)
            QVERIFY2(
                NearText(feet[k], metres[k]),
                qPrintable(QString("%1: %2 ft, %3 m").arg(kFigureBoxes[k], feet[k], metres[k])));
        // Z IN and the SWR are shown rounded: they agree to the digit.
        QCOMPARE(metres[0], feet[0]);
        QCOMPARE(metres[1], feet[1]);
        QCOMPARE(metres[2], feet[2]);
    }

    void plotAgrees_data() {
        CaseColumns();
        CaseRows();
    }
    void plotAgrees() {
        QFETCH(QStringList, c);
        VARNOK &w = Window();
        const auto sweep = [&w] {
            Press(&w, "Command1");                  // PLOT SINGLE BAND
            w.Picture1_MouseDown(1, 0, 5.0f, 3.0f); // the readout of the middle point
            const varnok::Global &g = w.Project();
            return std::tuple(g.PtZinR, g.PtZinX, g.PtSWR, Figures(w));
        };
        EnterCase(w, c, false);
        const auto [rFt, xFt, swrFt, readFt] = sweep();
        const QString feetStatus = w.StatusText();
        Unit(w, true);
        EnterCase(w, c, true);
        const auto [rM, xM, swrM, readM] = sweep();
        // A result in both; the notes (exact model, off the scale) agree.
        QVERIFY2(!w.StatusText().startsWith("No result"), qPrintable(w.StatusText()));
        QCOMPARE(w.StatusText(), feetStatus);
        for (int i = 0; i <= 10; ++i) {
            QVERIFY2(Near(rFt[i], rM[i]) && Near(xFt[i], xM[i]) && Near(swrFt[i], swrM[i]),
                     qPrintable(QString("point %1: %2%+3j SWR %4 in feet, %5%+6j SWR %7 in metres")
                                    .arg(i)
                                    .arg(rFt[i])
                                    .arg(xFt[i])
                                    .arg(swrFt[i])
                                    .arg(rM[i])
                                    .arg(xM[i])
                                    .arg(swrM[i])));
        }
        for (int k = 0; k < readFt.size(); ++k)
            QVERIFY2(
                NearText(readFt[k], readM[k]),
                qPrintable(QString("%1: %2 ft, %3 m").arg(kFigureBoxes[k], readFt[k], readM[k])));
    }

    // The sweep view's CSV: the same figures, its distances in metres. Its
    // figures are not rounded, so 65.6168 ft agrees with 20 m only as far as
    // the 2 millionths of a foot between them move them (up to a few
    // milliohms, a part in 100,000, on a line at high SWR; a foot taken as
    // 1/3.281 m would move them a thousand times as far); 20 m to the 15
    // digits a box shows,
    // 65.6167979002625 ft, agrees to ten digits.
    void sweepCsvAgrees_data() {
        CaseColumns();
        CaseRows();
    }
    void sweepCsvAgrees() {
        QFETCH(QStringList, c);
        VARNOK &w = Window();
        const auto csv = [this, &w](const char *name) {
            SweepView *v = Open(w);
            v->RecomputeNow();
            QString why;
            if (!v->SaveCsv(folder_->File(name), &why)) qFatal("%s", qPrintable(why));
            return CsvRows(Contents(folder_->File(name)));
        };
        EnterCase(w, c, false);
        const QList<QStringList> feet = csv("feet.csv");
        Type(&w, "LENGTH", "65.6167979002625");
        const QList<QStringList> exact = csv("exact.csv");
        Unit(w, true);
        EnterCase(w, c, true);
        const QList<QStringList> metres = csv("metres.csv");

        QVERIFY(feet.size() > 100);
        QVERIFY(feet[0].contains("Vmax from load (ft)") && feet[0].contains("Imax from load (ft)"));
        QVERIFY(metres[0].contains("Vmax from load (m)") &&
                metres[0].contains("Imax from load (m)"));
        const int vFrom = int(feet[0].indexOf("Vmax from load (ft)"));
        const int iFrom = int(feet[0].indexOf("Imax from load (ft)"));
        QCOMPARE(metres[0].size(), feet[0].size());
        const auto compare = [&](const QList<QStringList> &inFeet, double rel, double abs) {
            QCOMPARE(metres.size(), inFeet.size());
            for (int r = 1; r < inFeet.size(); ++r) {
                QCOMPARE(metres[r].size(), inFeet[r].size());
                for (int k = 0; k < inFeet[r].size(); ++k) {
                    const QString &a = inFeet[r][k], &b = metres[r][k];
                    bool number = false;
                    double ft = a.toDouble(&number);
                    if (k == vFrom || k == iFrom) ft *= 0.3048;
                    const double m = b.toDouble();
                    const bool same =
                        number ? Near(ft, m, rel) || std::fabs(ft - m) <= abs : a == b;
                    QVERIFY2(same, qPrintable(QString("row %1, %2: %3 in feet, %4 in metres")
                                                  .arg(r)
                                                  .arg(inFeet[0][k], a, b)));
                }
            }
        };
        compare(feet, 1e-4, 1e-2);
        // The CSV gives seven significant digits: the same doubles, by the
        // two ways, round alike but for the last digit.
        compare(exact, 2e-6, 1e-9);
    }

    // The hover readout and the band table give distances in the unit shown.
    void sweepTextsSayTheUnit() {
        VARNOK &w = Window();
        EnterCase(w,
                  {"404.9", ".91", "0.5", "0.1524", "30", "7", "7.4", "503", "1233", "987", "1656"},
                  false);
        SweepView *v = Open(w);
        const varnok::SweepHit hit{0, 100, false};
        const QString feet = varnok::PointReadout(v->Results(), hit);
        Unit(w, true);
        v->RecomputeNow();
        const QString metres = varnok::PointReadout(v->Results(), hit);
        const QRegularExpression at("([0-9.]+) (ft|m) from the antenna");
        const auto distances = [&at](const QString &text) {
            QStringList found;
            for (const auto &m : at.globalMatch(text))
                found << m.captured(1) + " " + m.captured(2);
            return found;
        };
        const QStringList inFeet = distances(feet), inMetres = distances(metres);
        QCOMPARE(inFeet.size(), 2);
        QCOMPARE(inMetres.size(), 2);
        for (int k = 0; k < 2; ++k) {
            QVERIFY2(inFeet[k].endsWith(" ft") && inMetres[k].endsWith(" m"),
                     qPrintable(inFeet[k] + " / " + inMetres[k]));
            // Shown to 0.1 of its unit: the metres within the rounding of both.
            const double ft = inFeet[k].section(' ', 0, 0).toDouble();
            const double m = inMetres[k].section(' ', 0, 0).toDouble();
            QVERIFY2(std::fabs(ft * 0.3048 - m) <= 0.05 + 0.05 * 0.3048,
                     qPrintable(inFeet[k] + " / " + inMetres[k]));
        }
        // The band table names the feedline in metres: 65.6168 ft is 20 m
        // and 0.1524 dB/100 ft is 0.5 dB/100 m.
        const QString svg = folder_->File("table.svg");
        QString why;
        QVERIFY2(v->SavePicture(SweepView::Page::Table, svg, QSize(1100, 700), &why),
                 qPrintable(why));
        // The texts of the drawing, in order (a run of text breaks where the
        // face changes, at "Ω").
        QString drawn;
        const QRegularExpression run(">([^<]*)</text>");
        for (const auto &m : run.globalMatch(QString::fromUtf8(Contents(svg))))
            drawn += m.captured(1);
        QVERIFY2(drawn.contains("VF 0.91, 20 m, loss 0.5 dB/100 m at 30 MHz"),
                 qPrintable(drawn.left(300)));
        // The figures themselves stay in feet.
        QVERIFY(v->Results().Inputs().unit == varnok::LengthUnit::Metres);
        QVERIFY(Near(v->Results().Inputs().line.lengthFeet, 65.6168, 1e-12));
        QVERIFY(Near(v->Results().Inputs().line.lossDb100, 0.1524, 1e-12));
    }

    // --- files keep feet ---

    void fileSavedInMetresReadsInFeet() {
        VARNOK &w = Window();
        const QStringList c{"404.9", ".91", "0.5",  "0.1524", "30",  "7",
                            "7.4",   "503", "1233", "987",    "1656"};
        Unit(w, true);
        EnterCase(w, c, true);
        w.nmuSave_Click();
        // The last line as the format writes numbers: 15 digits, no 0 before
        // the point. 20 / 0.3048 = 65.616797900262467; 0.5 · 0.3048 = 0.1524.
        const QList<QByteArray> lines = Contents("last.dat").split('\n');
        QVERIFY2(lines.size() >= 12, Contents("last.dat").constData());
        // (The colour box is empty: the first activation emptied it.)
        QCOMPARE(lines[11].trimmed(),
                 QByteArray("404.9,  65.6167979002625 , .91,  .1524 , 30, , 1"));

        // Read in feet: the boxes hold the feet figures, and CALC Z IN gives
        // what 65.6168 ft typed in feet gives.
        VARNOK &feet = Window();
        QVERIFY(feet.findChild<QAction *>("mnuUnitsMetres")->isChecked());
        Unit(feet, false);
        QCOMPARE(Text(&feet, "LENGTH"), QString("65.6167979002625"));
        QCOMPARE(Text(&feet, "LOSS"), QString("0.1524"));
        const QStringList read = CalcZIn(feet, c);
        EnterCase(feet, c, false);
        const QStringList typed = CalcZIn(feet, c);
        for (int k = 0; k < read.size(); ++k)
            QVERIFY2(NearText(read[k], typed[k]),
                     qPrintable(
                         QString("%1: %2 read, %3 typed").arg(kFigureBoxes[k], read[k], typed[k])));
    }

    // A figure from a file, shown in metres and stored back each time the
    // window is left, stays the file's figure to the last digit.
    void switchingNeverDrifts() {
        {
            VARNOK &w = Window();
            EnterLine(&w, "50", "65.6168", ".66", ".152", "14");
            w.nmuSave_Click();
        }
        VARNOK &w = Window();
        QCOMPARE(Text(&w, "LENGTH"), QString("65.6168"));
        for (int k = 0; k < 20; ++k) {
            Unit(w, true);
            QCOMPARE(Text(&w, "LENGTH"), QString("20.00000064"));     // 65.6168 · 0.3048
            QCOMPARE(Text(&w, "LOSS"), QString("0.498687664041995")); // 0.152 / 0.3048
            w.Form_Deactivate(); // stores the boxes, as leaving the window does
            w.RefillBoxes();     // and coming back shows the state
            QCOMPARE(Text(&w, "LENGTH"), QString("20.00000064"));
            QVERIFY(w.Project().FeedLength.ToNumber() == 65.6168);
            QVERIFY(w.Project().FeedLoss.ToNumber() == 0.152);
            Unit(w, false);
            QCOMPARE(Text(&w, "LENGTH"), QString("65.6168"));
            QCOMPARE(Text(&w, "LOSS"), QString("0.152"));
            w.Form_Deactivate();
            w.RefillBoxes();
            QVERIFY(w.Project().FeedLength.ToNumber() == 65.6168);
        }
        // Saved again after all that, the file says what it said.
        w.nmuSave_Click();
        QVERIFY(Contents("last.dat").split('\n')[11].startsWith("50, 65.6168, 0.66, 0.152, 14"));
    }

    // A file shown in metres is no change of the user's: New does not ask
    // to save it; a length typed in metres is, and New asks.
    void metresAloneAreNoChange() {
        {
            VARNOK &w = Window();
            EnterLine(&w, "50", "65.6168", ".66", ".152", "14");
            w.nmuSave_Click();
            Unit(w, true);
        }
        VARNOK &w = Window();
        QCOMPARE(Text(&w, "LENGTH"), QString("20.00000064"));
        QStringList asked;
        w.AskQuestion = [&asked](const QString &, const QString &text, QMessageBox::StandardButtons,
                                 QMessageBox::StandardButton) {
            asked << text;
            return QMessageBox::Cancel;
        };
        Unit(w, false);
        Unit(w, true);
        w.MnuNew_Click();
        QCOMPARE(asked, QStringList());
        Type(&w, "LENGTH", "20");
        w.MnuNew_Click();
        QCOMPARE(asked.size(), 1);
    }

    // Switching converts what a box shows, also a figure typed and not yet
    // stored, and leaves the state alone.
    void switchingConvertsTheBoxesOnly() {
        VARNOK &w = Window();
        EnterLine(&w, "50", "100", ".66", "1", "14");
        w.Form_Deactivate();
        const varnok::Global before = w.Project();
        Type(&w, "LENGTH", "200");
        Unit(w, true);
        QCOMPARE(Text(&w, "LENGTH"), QString("60.96"));          // 200 ft
        QCOMPARE(Text(&w, "LOSS"), QString("3.28083989501312")); // 1 dB/100 ft
        QCOMPARE(Text(&w, "Z0"), QString("50"));
        QVERIFY(w.Project() == before);
        Unit(w, false);
        QCOMPARE(Text(&w, "LENGTH"), QString("200"));
        QCOMPARE(Text(&w, "LOSS"), QString("1"));
    }

    // What the user types in metres is stored in feet.
    void typedMetresAreStoredInFeet() {
        VARNOK &w = Window();
        Unit(w, true);
        EnterLine(&w, "50", "30.48", ".66", "1", "14");
        w.Form_Deactivate();
        QVERIFY(Near(w.Project().FeedLength.ToNumber(), 100, 1e-14));  // 30.48 m
        QVERIFY(Near(w.Project().FeedLoss.ToNumber(), 0.3048, 1e-14)); // 1 dB/100 m
        QCOMPARE(Text(&w, "LENGTH"), QString("30.48"));
        w.RefillBoxes();
        QCOMPARE(Text(&w, "LENGTH"), QString("30.48"));
        QCOMPARE(Text(&w, "LOSS"), QString("1"));
    }

    // Wavelengths typed into LAMDA become a length in the unit shown:
    // 0.5 λ at 7 MHz with VF 1 is 0.5 · 299.8 · 3.281 / 7 ft (the program's
    // own feet per metre) = 70.2588... ft, which LAMDA gives to hundredths,
    // 70.26 ft; shown in metres as 0.3048 of it.
    void lamdaGivesTheUnitShown() {
        VARNOK &w = Window();
        const double feet = 70.26;
        for (bool metres : {false, true}) {
            Unit(w, metres);
            Type(&w, "VF", "1");
            Type(&w, "FRQ1", "7");
            Type(&w, "LAMDA", "0.5");
            w.LAMDA_LostFocus();
            QVERIFY2(Near(Text(&w, "LENGTH").toDouble(), metres ? feet * 0.3048 : feet, 1e-12),
                     qPrintable(Text(&w, "LENGTH")));
            w.Form_Deactivate();
            QVERIFY(Near(w.Project().FeedLength.ToNumber(), feet, 1e-12));
        }
    }

    // Use in the cable chooser writes the loss per 100 m: LMR-400 at the
    // middle of 14 to 14.35 MHz is 0.463 dB/100 ft (three digits), so
    // 0.463 / 0.3048 = 1.519 -> 1.52 dB/100 m.
    void chooserUseFillsMetres() {
        QVERIFY(Put("Feedlines.txt",
                    Contents(QStringLiteral(VARNOK_SOURCE_DIR "/data/Feedlines.txt"))));
        VARNOK &w = Window();
        Unit(w, true);
        Type(&w, "FRQ", "14");
        Type(&w, "FRQEND", "14.35");
        Choose(&w, "mnuChooseFeedline");
        auto *chooser = w.findChild<QDialog *>("FeedlineChooser");
        QVERIFY(chooser && chooser->isVisible());
        Type(chooser, "FeedlineFilter", "LMR-400");
        const QString preview = chooser->findChild<QLabel *>("FeedlineFill")->text();
        QVERIFY2(preview.contains("DB/100 m 1.52 @ 14.175 MHz"), qPrintable(preview));
        Press(chooser, "FeedlineUse");
        QCOMPARE(Text(&w, "LOSS"), QString("1.52"));
        QVERIFY(Near(w.Project().FeedLoss.ToNumber(), 1.52 * 0.3048, 1e-14));
        Unit(w, false);
        QCOMPARE(Text(&w, "LOSS"), QString("0.463296"));
    }
};

QTEST_MAIN(MetresTest)
#include "tst_metres.moc"
