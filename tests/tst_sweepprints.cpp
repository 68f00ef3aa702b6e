// The sweep view's PDF and print read back as a reader sees them: each page
// rendered by poppler (pdftoppm) and its text taken off it (pdftotext), for a
// station with a tuner, a long feedline line and measured antennas with long
// file names. Every page holds the whole title, the band table every column
// heading and every cell of the window's table, and a name is shortened only
// with an ellipsis between its M-number and its end. The table's layout is
// checked on its own for what a page must never do: cut a column or a row.
#include <QFontMetricsF>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>

#include "sweep/chartdraw.h"
#include "sweep/sweepview.h"
#include "sweep/tablelayout.h"
#include "sweeputil.h"
#include "testutil.h"

using namespace testutil;
using varnok::SweepView;

namespace {

// Runs a poppler tool; its standard output, or a null array when it failed.
QByteArray Run(const QString &tool, const QStringList &args) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(tool), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QByteArray out = p.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

int PageCount(const QString &pdf) {
    const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Runs of blanks and line ends as one blank: a text wrapped over lines reads
// as it was written.
QString Flat(QString text) {
    return text.replace(QRegularExpression("\\s+"), " ").trimmed();
}

// The text of page k (1..), in the order it was drawn.
QString PageText(const QString &pdf, int k) {
    const QString n = QString::number(k);
    return Flat(QString::fromUtf8(Run("pdftotext", {"-f", n, "-l", n, "-raw", "-enc", "UTF-8", pdf, "-"})));
}

// Page k rendered as a reader's viewer would, at 40 per inch.
QImage PageImage(const QString &pdf, int k, const QString &stem) {
    const QString n = QString::number(k);
    if (Run("pdftoppm", {"-f", n, "-l", n, "-r", "40", "-png", "-singlefile", pdf, stem}).isNull())
        return {};
    return QImage(stem + ".png");
}

struct Word {
    QRectF box;
    QString text;
};

// The words of page k with their boxes, in points.
std::vector<Word> PageWords(const QString &pdf, int k) {
    const QString n = QString::number(k);
    const QString html =
        QString::fromUtf8(Run("pdftotext", {"-f", n, "-l", n, "-bbox", "-enc", "UTF-8", pdf, "-"}));
    std::vector<Word> words;
    static const QRegularExpression re(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    }
    return words;
}

// A measured antenna: three points, enough for a band of its own.
QByteArray Touchstone(double mhz) {
    return QStringLiteral("# MHz Z RI R 50\n%1 60 -20\n%2 75 5\n%3 95 30\n")
        .arg(mhz)
        .arg(mhz + 0.1)
        .arg(mhz + 0.2)
        .toLatin1();
}

// The names of the measured antennas of the projects: two long ones that
// begin alike, which the table shows whole (a name of up to 45 characters
// always is), and one too long for any table, which it shortens.
const QString kLongA = "doublet-135ft-12m-ladder-2024-06-01.s1p";
const QString kLongB = "doublet-135ft-12m-ladder-2024-06-02.s1p";
const QString kTooLong =
    "inverted-vee-apex-11m-ends-3m-over-wet-pasture-window-line-450-ohm-measured-at-the-shack-end-"
    "with-the-new-analyser-after-the-storm-repairs-final.s1p";

} // namespace

class SweepPrintsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Folder> folder_;
    std::unique_ptr<VARNOK> w_;
    SettingsSandbox config_;

    // The project: eight bands, a line whose note is long (a typed loss),
    // the station as a first start has it (the default T, SOURCE 50, PW IN
    // 100), and the measured antennas, `extra` short-named ones after the
    // three long-named.
    SweepView *Project(const QString &description, int extra) {
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = kQuiet;
        w_->show();
        if (!QTest::qWaitForWindowExposed(w_.get())) qFatal("main window not shown");
        VARNOK &w = *w_;
        Type(&w, "DESC", description);
        const char *bands[][7] = {
            {"1", "1.8", "2", "12", "-900", "14", "-700"},
            {"2", "3.5", "3.8", "45", "-300", "52", "-150"},
            {"3", "7", "7.2", "900", "1500", "1100", "1700"},
            {"4", "10.1", "10.15", "3000", "-1200", "2900", "-1300"},
            {"5", "14", "14.35", "3200", "1500", "2800", "1900"},
            {"6", "18.068", "18.168", "400", "-700", "420", "-650"},
            {"7", "21", "21.45", "150", "300", "170", "420"},
            {"8", "28", "29.7", "600", "900", "800", "1100"},
        };
        for (const auto &b : bands)
            EnterBand(&w, b[0], b[1], b[2], b[3], b[4], b[5], b[6]);
        EnterLine(&w, "450", "100", ".91", ".26", "14");
        SweepView *v = Open(w);
        QStringList names{kLongA, kLongB, kTooLong};
        for (int k = 0; k < extra; ++k)
            names << QStringLiteral("dipole-%1.s1p").arg(k + 1);
        for (int k = 0; k < names.size(); ++k) {
            const QString path = folder_->File(names[k]);
            if (!Put(path, Touchstone(3.5 + k)) || !v->AddMeasured(path))
                qFatal("the measurement %s was not added", qPrintable(names[k]));
        }
        v->RecomputeNow();
        if (!QTest::qWaitFor([v] { return !v->Sweeping(); }, 10000)) qFatal("still sweeping");
        return v;
    }

    static void NeedPoppler() {
        for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 (Debian package poppler-utils) is not installed")
                                     .arg(tool)));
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

    // Every page of the PDF and of a print to a PDF file holds the whole
    // title; the band table, on as many pages as it needs, every column
    // heading and every cell the window's table shows, no word over another.
    void pagesHoldWhatTheWindowShows_data() {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("extra");
        QTest::addColumn<int>("tablePages");
        const QString shortText = "135 ft doublet at 12 m, 450 ohm window line to the shack";
        // So long that the line's note beside it goes on under the legend.
        const QString longText = "135 ft doublet at 12 m over average ground, fed with 450 ohm "
                                 "window line through the wall to the shack";
        QTest::newRow("PDF, three long names") << false << shortText << 0 << 1;
        QTest::newRow("print, three long names") << true << shortText << 0 << 1;
        // Forty rows cannot be read on one page: the table goes on.
        QTest::newRow("PDF, forty rows") << false << longText << 29 << 2;
        QTest::newRow("print, forty rows") << true << longText << 29 << 2;
    }
    void pagesHoldWhatTheWindowShows() {
        QFETCH(bool, print);
        QFETCH(QString, description);
        QFETCH(int, extra);
        QFETCH(int, tablePages);
        NeedPoppler();
        SweepView *v = Project(description, extra);
        const QString pdf = folder_->File("sweep.pdf");
        QString why;
        if (print) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            QVERIFY2(v->PrintTo(printer, &why), qPrintable(why));
        } else {
            QVERIFY2(v->SavePdf(pdf, &why), qPrintable(why));
        }

        // What the window shows: the title above the pages, the table's headings and cells.
        const QTableWidget *table = v->Table();
        const QString note = v->findChild<QLabel *>("SweepLossNote")->text();
        QVERIFY2(note.contains("scaled with the square root of frequency; source 50 ohm, 100 W"),
                 qPrintable(note));
        QStringList headings;
        for (int c = 0; c < table->columnCount(); ++c)
            headings << table->horizontalHeaderItem(c)->text();
        QVERIFY2(headings.contains("Tuner and line loss (dB)") && headings.contains("Highest coil I RMS"),
                 qPrintable(headings.join(" | ")));
        QCOMPARE(table->rowCount(), 8 + 3 + extra);

        const int pages = PageCount(pdf);
        QCOMPARE(pages, 3 + tablePages);
        QString tables; // the text of every table page
        for (int k = 1; k <= pages; ++k) {
            const QString text = PageText(pdf, k);
            // Drawn: the page has ink, inside its margins.
            const QImage image = PageImage(pdf, k, folder_->File(QStringLiteral("page%1").arg(k)));
            QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("page %1 not rendered").arg(k)));
            QVERIFY2(CountNear(image, Qt::white, image.rect(), 60) < image.width() * image.height() * 99 / 100,
                     qPrintable(QStringLiteral("page %1 is blank").arg(k)));
            QVERIFY2(text.contains(description), qPrintable(QStringLiteral("page %1: %2").arg(k).arg(text.left(300))));
            // The line named in full on each page that names it (the Station
            // page's title is its legend).
            if (k != 3)
                QVERIFY2(text.contains(Flat(note)),
                         qPrintable(QStringLiteral("page %1: %2").arg(k).arg(text.left(600))));
            if (k > 3) {
                tables += text + "\n";
                QVERIFY2(text.contains(headings[0]), qPrintable(text.left(300)));
                if (tablePages > 1)
                    QVERIFY(text.contains(QStringLiteral("Band table, part %1 of %2").arg(k - 3).arg(tablePages)));
                // A reader can read every word: none lies over another.
                const std::vector<Word> words = PageWords(pdf, k);
                QVERIFY(words.size() > 100);
                for (std::size_t a = 0; a < words.size(); ++a)
                    for (std::size_t b = a + 1; b < words.size(); ++b) {
                        const QRectF both = words[a].box.intersected(words[b].box);
                        QVERIFY2(both.width() < 0.5 || both.height() < 0.5,
                                 qPrintable(QStringLiteral("page %1: \"%2\" over \"%3\"")
                                                .arg(k)
                                                .arg(words[a].text, words[b].text)));
                    }
            }
        }
        for (const QString &heading : headings)
            QVERIFY2(tables.contains(heading), qPrintable(heading));
        for (int r = 0; r < table->rowCount(); ++r) {
            const QString name = table->item(r, 0)->text();
            if (name.contains(kTooLong)) {
                // Shortened: its M-number, an ellipsis and its end.
                const auto m = QRegularExpression(QStringLiteral("M%1 \u2026(\\S+)").arg(r - 7)).match(tables);
                QVERIFY2(m.hasMatch(), qPrintable(tables.left(2000)));
                QVERIFY2(m.captured(1).size() >= 15 && kTooLong.endsWith(m.captured(1)),
                         qPrintable(m.captured(0)));
            } else {
                QVERIFY2(tables.contains(name), qPrintable(name));
            }
            for (int c = 1; c < table->columnCount(); ++c) {
                const QString cell = table->item(r, c) ? table->item(r, c)->text() : QString();
                QVERIFY2(tables.contains(Flat(cell)),
                         qPrintable(QStringLiteral("row %1 (%2), %3: \"%4\"")
                                        .arg(r)
                                        .arg(name.left(20), headings[c], cell)));
            }
        }
    }

    // The layout alone: whatever the room, every column and every row is on
    // exactly one sheet (the names on every sheet), no sheet is wider or
    // taller than the room unless one row alone is, no line is wider than its
    // column, and the type is never below the smallest asked for.
    void tableLayoutNeverCuts_data() {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("sheets"); // 0: any number above 1
        QTest::newRow("fits at full size") << 4 << 3 << 1000.0 << 700.0 << 1;
        QTest::newRow("sixteen columns on a page") << 16 << 12 << 1103.0 << 650.0 << 1;
        QTest::newRow("too wide for any type") << 16 << 4 << 400.0 << 700.0 << 0;
        QTest::newRow("too tall for any type") << 5 << 120 << 800.0 << 500.0 << 0;
        QTest::newRow("too wide and too tall") << 16 << 80 << 500.0 << 400.0 << 0;
    }
    void tableLayoutNeverCuts() {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, sheets);
        varnok::TextTable t;
        t.nameIndent = 12;
        for (int c = 0; c < columns; ++c)
            t.header << QStringLiteral("Heading of column %1 (unit)").arg(c);
        for (int r = 0; r < rows; ++r) {
            QStringList row{r % 3 ? QString::number(r) : "M" + QString::number(r) + " " + kLongA};
            for (int c = 1; c < columns; ++c)
                row << QStringLiteral("%1 V at %2.%3 MHz").arg(100 * r + c).arg(c).arg(r);
            t.rows.push_back(row);
            t.keep.push_back(r % 3 ? 0 : 2 + int(QString::number(r).size()));
        }
        const std::vector<varnok::TableSheet> laid =
            varnok::LayOutTable(t, QSizeF(width, height), 11, 9);
        if (sheets) QCOMPARE(int(laid.size()), sheets);
        else QVERIFY(laid.size() > 1);
        std::vector<int> seen(std::size_t(columns) * rows, 0);
        for (const varnok::TableSheet &s : laid) {
            QVERIFY(s.px >= 9 && s.px <= 11);
            QCOMPARE(s.columns.front(), 0);
            QVERIFY2(s.Width() <= width + 1e-6, qPrintable(QString::number(s.Width())));
            QVERIFY(s.rowCount >= 1);
            QVERIFY2(s.Height() <= height + 1e-6 || s.rowCount == 1, qPrintable(QString::number(s.Height())));
            const QFontMetricsF fm(varnok::chartdraw::Font(s.px)), bold(varnok::chartdraw::Font(s.px, true));
            for (std::size_t k = 0; k < s.columns.size(); ++k) {
                const double inner = s.widths[k] - 2 * varnok::tablelayout::kPadX;
                for (int r = 0; r <= s.rowCount; ++r) {
                    const bool boldFace = r == 0 || s.columns[k] == 0;
                    const double room = inner - (r > 0 && s.columns[k] == 0 ? t.nameIndent : 0);
                    const QStringList &lines = s.lines[k][r];
                    for (const QString &line : lines)
                        QVERIFY2((boldFace ? bold : fm).horizontalAdvance(line) <= room + 1e-6,
                                 qPrintable(line));
                    // Wrapped, not cut: the words are all there, in order.
                    const QString whole = r == 0 ? t.header[s.columns[k]]
                                                 : t.rows[s.firstRow + r - 1][s.columns[k]];
                    if (s.columns[k] != 0 || r == 0) QCOMPARE(lines.join(' '), whole);
                    if (r > 0) ++seen[std::size_t(s.firstRow + r - 1) * columns + s.columns[k]];
                }
            }
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const int times = seen[std::size_t(r) * columns + c];
                const int columnSheets = 1; // every cell of a column once ...
                if (c > 0) QCOMPARE(times, columnSheets);
                else QVERIFY(times >= 1); // ... the names with every group of columns
            }
    }

    // A name too long keeps what tells it apart: its first characters (the
    // M-number) and its end, with an ellipsis between; one that fits stays whole.
    void nameKeepsItsEnds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("keep");
        QTest::addColumn<double>("width");
        QTest::newRow("fits") << "M1 dipole.s1p" << 3 << 400.0;
        QTest::newRow("long") << "M2 " + kLongA << 3 << 150.0;
        QTest::newRow("long, little room") << "M2 " + kLongA << 3 << 60.0;
        QTest::newRow("band ten, long") << "10 " + kTooLong << 3 << 200.0;
    }
    void nameKeepsItsEnds() {
        QFETCH(QString, name);
        QFETCH(int, keep);
        QFETCH(double, width);
        const QFontMetricsF fm(varnok::chartdraw::Font(11, true));
        const QString shown = varnok::KeepEnds(fm, name, keep, width);
        QVERIFY(fm.horizontalAdvance(shown) <= width);
        if (fm.horizontalAdvance(name) <= width) {
            QCOMPARE(shown, name);
            return;
        }
        QVERIFY2(shown.startsWith(name.left(keep) + QChar(0x2026)), qPrintable(shown));
        const QString end = shown.mid(keep + 1);
        QVERIFY2(end.size() >= 3 && name.endsWith(end), qPrintable(shown));
    }
};

QTEST_MAIN(SweepPrintsTest)
#include "tst_sweepprints.moc"
