// The feedline table: the shipped table file read whole, the loss at, between
// and beyond the tabulated frequencies, a user's file with broken rows, and the
// feedline texts and the sample doublet checked against the table.
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <map>
#include <string>

#include "core/datafile.h"
#include "core/linetable.h"
#include "core/noresult.h"
#include "core/state.h"

using namespace varnok;

namespace {

// Reads a file from the data directory of the source tree as raw bytes, without decoding, so the
// parse tests see byte order marks and line ends exactly as stored. A file that cannot be opened
// stops the whole test run through qFatal, not just the one test.
QByteArray SourceFile(const char *name) {
    QFile f(QString(VARNOK_SOURCE_DIR) + "/data/" + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read data/%s", name);
    return f.readAll();
}

// Parses the shipped table anew on each call, under the shipped file's own name, so every line's
// `file` field and every problem message name that file.
LineTable Shipped() {
    const QByteArray bytes = SourceFile(kLineTableFile);
    // The view carries an explicit size, so the parser is given every byte of the file rather than
    // text up to a terminator.
    return ParseLineTable(std::string_view(bytes.constData(), bytes.size()), kLineTableFile);
}

// Reads text under the user file's name, so problems come out as they would for a user's own
// table. The text is a C string and ends at its first zero byte, which is why the UTF-16 cases
// call ParseLineTable with a sized view instead.
LineTable Parse(const char *text, const char *file = kUserLineTableFile) {
    return ParseLineTable(text, file);
}

// Joins every problem's full text, one per line, for use as a QVERIFY2 message. A failing check
// then lists everything the parser reported; the result is empty when there were no problems.
QByteArray Problems(const LineTable &t) {
    QByteArray all;
    for (const LineTableProblem &p : t.problems)
        all += QByteArray::fromStdString(p.Text()) + "\n";
    return all;
}

// Finds a line by name or stops the whole run with qFatal, so callers always get a reference and
// never a null pointer. A misspelt name in a data row halts every test, not only that row.
const Feedline &Line(const LineTable &t, const char *name) {
    const Feedline *line = FindLine(t, name);
    if (!line) qFatal("no line named %s", name);
    return *line;
}

// Tolerance is relative to `b`, the expected figure, alone: with rel 1e-12 and b 0.463 a
// difference up to 4.63e-13 passes. When b is 0, only an exact 0 passes.
bool Near(double a, double b, double rel) {
    return std::fabs(a - b) <= rel * std::fabs(b);
}

// The published figures, copied by hand from the sources' table: Z0, VF and
// the matched loss in dB/100 ft at these frequencies.
constexpr double kPublishedMhz[] = {1.8, 3.5, 7, 14, 21, 28, 50, 144, 440};
// One published row. The loss array has one slot per entry of kPublishedMhz, in the same order, so
// loss[i] is the figure at kPublishedMhz[i].
struct Published {
    const char *name;
    double z0, vf;
    double loss[std::size(kPublishedMhz)];
};
// clang-format off
const Published kPublished[] = {
    {"RG-58/U, solid PE, solid centre (Belden 8240 class)",
     52, 0.66, {0.45, 0.62, 0.89, 1.27, 1.57, 1.83, 2.51, 4.53, 8.80}},
    {"RG-58A/U, C/U, stranded centre (Belden 8295 class)",
     50, 0.66, {0.55, 0.77, 1.11, 1.60, 2.00, 2.34, 3.24, 6.03, 12.2}},
    {"RG-8X (Belden 9258 class)",
     50, 0.82, {0.39, 0.55, 0.78, 1.11, 1.37, 1.59, 2.15, 3.77, 6.99}},
    {"RG-213/U (Belden 8267 class)",
     50, 0.66, {0.21, 0.30, 0.43, 0.62, 0.77, 0.91, 1.25, 2.31, 4.62}},
    {"RG-8/U foam (Belden 8214 class)",
     50, 0.78, {0.22, 0.31, 0.44, 0.62, 0.76, 0.89, 1.20, 2.12, 3.94}},
    {"Belden 9913 class (air-spaced low-loss RG-8 size)",
     50, 0.84, {0.18, 0.25, 0.36, 0.51, 0.62, 0.71, 0.96, 1.62, 2.83}},
    {"LMR-240 class",
     50, 0.84, {0.33, 0.45, 0.64, 0.91, 1.12, 1.29, 1.73, 2.95, 5.22}},
    {"LMR-400 class",
     50, 0.85, {0.16, 0.23, 0.33, 0.46, 0.57, 0.65, 0.88, 1.51, 2.68}},
    {"LMR-600 class",
     50, 0.87, {0.10, 0.14, 0.20, 0.29, 0.35, 0.41, 0.55, 0.94, 1.70}},
    {"RG-6 CATV foam, copper-clad-steel centre (Belden 9116 class)",
     75, 0.83, {0.63, 0.65, 0.72, 0.88, 1.02, 1.14, 1.47, 2.43, 4.23}},
    {"RG-11 foam (Belden 8213 class)",
     75, 0.84, {0.22, 0.26, 0.34, 0.47, 0.57, 0.66, 0.89, 1.60, 3.08}},
    {"1/2\" foam hardline (LDF4-50A class)",
     50, 0.88, {0.087, 0.12, 0.17, 0.24, 0.30, 0.35, 0.46, 0.80, 1.43}},
    {"7/8\" foam hardline (LDF5-50A class)",
     50, 0.89, {0.047, 0.066, 0.093, 0.13, 0.16, 0.19, 0.25, 0.44, 0.80}},
    {"300 ohm twin lead, 20 AWG",
     300, 0.80, {0.14, 0.19, 0.28, 0.39, 0.48, 0.56, 0.76, 1.32, 2.44}},
    {"Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")",
     400, 0.902, {0.25, 0.26, 0.26, 0.29, 0.31, 0.34, 0.43, 0.74, 1.48}},
    {"Window line, #16 stranded copper-clad steel (measured)",
     380, 0.918, {0.36, 0.36, 0.36, 0.38, 0.39, 0.41, 0.46, 0.71, 1.34}},
    {"Window line, #18 stranded copper-clad steel (measured)",
     395, 0.902, {0.12, 0.16, 0.22, 0.31, 0.38, 0.45, 0.61, 1.08, 2.05}},
    {"Window line, #14 stranded copper-clad steel (measured)",
     360, 0.930, {0.15, 0.16, 0.18, 0.22, 0.27, 0.30, 0.41, 0.78, 1.67}},
    {"Window line, #18, wet (measured with a wetting agent)",
     380, 0.869, {0.25, 0.41, 0.71, 1.29, 1.85, 2.39, 4.07, 11.0, 32}},
    {"Open wire, #12 copper at 6\" spacing",
     599, 0.97, {0.024, 0.033, 0.047, 0.067, 0.082, 0.094, 0.13, 0.21, 0.37}},
    // Calculated as the #12 row from wire size and spacing: 0.0215 * sqrt(f),
    // to two significant digits.
    {"Open wire, #14 copper at 6\" spacing",
     627, 0.97, {0.029, 0.040, 0.057, 0.080, 0.099, 0.11, 0.15, 0.26, 0.45}},
};
// clang-format on

// A small user file: a maker's figures at 10, 50 and 100 MHz, no fit.
constexpr const char *kUserFile =
    "# my cables\n"
    "Line | Group | Z0 | VF | 10 | 50 | 100 | k1 | k2 | K0 | Source\n"
    "My RG-58A/U | coax | 50 | 0.66 | 1.4 | 3.3 | 4.9 | | | | maker\n";

// A header and a good row after the row under test, so that each case shows
// that the rest of the file is still read.
constexpr const char *kHeader = "Line | Group | Z0 | VF | 7 | 14 | k1 | k2 | K0 | Source\n";
// Ten columns, matching kHeader: name, group, Z0, VF, the losses at 7 and 14 MHz, empty k1, k2 and
// K0, and a source. Every malformed-row case expects this row to be read as the table's only line,
// named "Good".
constexpr const char *kGoodRow = "Good | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test\n";

// The labels the feedline texts print, and the table line each stands for.
const std::map<QString, QString> kLabels = {
    {"RG-58 solid", "RG-58/U, solid PE, solid centre (Belden 8240 class)"},
    {"RG-58A/C", "RG-58A/U, C/U, stranded centre (Belden 8295 class)"},
    {"RG-8X", "RG-8X (Belden 9258 class)"},
    {"RG-213", "RG-213/U (Belden 8267 class)"},
    {"RG-8 foam", "RG-8/U foam (Belden 8214 class)"},
    {"9913 class", "Belden 9913 class (air-spaced low-loss RG-8 size)"},
    {"LMR-240", "LMR-240 class"},
    {"LMR-400", "LMR-400 class"},
    {"LMR-600", "LMR-600 class"},
    {"RG-6 CCS", "RG-6 CATV foam, copper-clad-steel centre (Belden 9116 class)"},
    {"RG-11 foam", "RG-11 foam (Belden 8213 class)"},
    {"1/2\" hardline", "1/2\" foam hardline (LDF4-50A class)"},
    {"7/8\" hardline", "7/8\" foam hardline (LDF5-50A class)"},
    {"300 twin lead", "300 ohm twin lead, 20 AWG"},
    {"#18 solid", "Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")"},
    {"#18 solid window line",
     "Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")"},
    {"#16 stranded", "Window line, #16 stranded copper-clad steel (measured)"},
    {"#18 stranded", "Window line, #18 stranded copper-clad steel (measured)"},
    {"#14 stranded", "Window line, #14 stranded copper-clad steel (measured)"},
    {"#18 wet", "Window line, #18, wet (measured with a wetting agent)"},
    {"#12 open wire", "Open wire, #12 copper at 6\" spacing"},
    {"#14 open wire", "Open wire, #14 copper at 6\" spacing"},
};

// Where a text's figure is wrong: "" when `printed` is `exact` rounded to the
// decimals printed, else a message.
QString Disagrees(const QString &printed, double exact, const QString &where) {
    // The precision comes from the printed text itself, so a figure printed with two decimals is
    // checked only to two decimals.
    bool ok = false;
    const double shown = printed.toDouble(&ok);
    // A figure that does not read as a number is reported at once and never compared.
    if (!ok) return where + ": \"" + printed + "\" is not a number";
    const int dot = printed.indexOf('.');
    // Counts the digits after the point: "0.46" gives 2 and "50" gives 0.
    const int decimals = dot < 0 ? 0 : int(printed.size()) - dot - 1;
    const double scale = std::pow(10.0, decimals);
    // Rounds half up with floor(x + 0.5). With exact 0.125 and two decimals this is floor(12.5 +
    // 0.5) / 100 = 0.13. With exact 0.46303 it is floor(46.803) / 100 = 0.46.
    const double rounded = std::floor(exact * scale + 0.5) / scale;
    // The absolute margin of 1e-9 absorbs the binary error of dividing by the scale; any real
    // difference in the printed digits is far larger than that.
    if (std::fabs(shown - rounded) > 1e-9) {
        return where + ": the text says " + printed + ", the table " +
               QString::number(exact, 'g', 6);
    }
    // An empty string means the printed figure agrees.
    return {};
}

// simplified() trims the text and turns every run of blanks and line breaks into one space, so a
// phrase wrapped across lines in a text file still matches on one line.
QString Normalised(const QByteArray &bytes) {
    return QString::fromUtf8(bytes).simplified();
}

} // namespace

// The slots are only declared here and defined below. QtTest runs each slot ending in _data before
// the slot of the same name, once for every row it adds.
class LineTableTest : public QObject {
    Q_OBJECT

  private slots:
    // The checks of the parser and of LossAt come first, then those of the help texts and the
    // sample data file against the parsed table.
    void shippedTableReadsWhole();
    void tabulatedPoints_data();
    void tabulatedPoints();
    void betweenPoints_data();
    void betweenPoints();
    void beyondTable_data();
    void beyondTable();
    void lmr400AtTwentyMetres();
    void frequencyNotAbove0_data();
    void frequencyNotAbove0();
    void perHundredMetres();
    void lineEndsAndByteOrderMark_data();
    void lineEndsAndByteOrderMark();
    void userFileWithBrokenRow();
    void userLineTakesThePlaceOfShipped();
    void malformedRows_data();
    void malformedRows();
    void headerRangeEnds();
    void utf16Table_data();
    void utf16Table();

    // Texts are compared with the shipped table, not with hand-copied figures, so a change to the
    // table fails these until the texts are brought in line.
    void textTablesAgreeWithTable_data();
    void textTablesAgreeWithTable();
    void textExamplesAgreeWithTable_data();
    void textExamplesAgreeWithTable();
    void textStatements_data();
    void textStatements();
    void doubletUsesMeasuredWindowLine();
    void lineAsTableReadsBack();
};

// The shipped file must parse with no problem at all, and every line must carry a source, its own
// file name, all nine tabulated points and a fit.
void LineTableTest::shippedTableReadsWhole() {
    const LineTable t = Shipped();
    QVERIFY2(t.problems.empty(), Problems(t));
    // The table holds exactly as many lines as kPublished has rows, 21, so no row is dropped and
    // none is added.
    QCOMPARE(t.lines.size(), std::size(kPublished));
    int coax = 0;
    for (const Feedline &line : t.lines) {
        QVERIFY2(!line.source.empty(), line.name.c_str());
        QCOMPARE(line.file, std::string(kLineTableFile));
        QCOMPARE(line.points.size(), std::size(kPublishedMhz));
        QVERIFY2(line.fit.has_value(), line.name.c_str());
        if (line.group == LineGroup::Coax) ++coax;
    }
    // Thirteen coax lines, which leaves the other 8 of the 21 in the parallel group.
    QCOMPARE(coax, 13);
    QCOMPARE(std::string(GroupName(Line(t, "LMR-400 class").group)), std::string("coax"));
    QCOMPARE(std::string(GroupName(Line(t, "300 ohm twin lead, 20 AWG").group)),
             std::string("parallel"));
    // Looked up by name regardless of ASCII case and blanks around it.
    QCOMPARE(&Line(t, "  lmr-400 CLASS "), &Line(t, "LMR-400 class"));
    // A name that is only the start of a stored name finds nothing; there is no prefix matching.
    QVERIFY(FindLine(t, "LMR-400") == nullptr);
}

// One row per published line and per frequency: 21 × 9 = 189 rows, each tagged with the line's
// name and the frequency.
void LineTableTest::tabulatedPoints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("z0");
    QTest::addColumn<double>("vf");
    QTest::addColumn<double>("mhz");
    QTest::addColumn<double>("loss");
    // The Z0 and VF go into every row of the line, so a wrong figure fails at each of its
    // frequencies.
    for (const Published &p : kPublished)
        for (std::size_t i = 0; i < std::size(kPublishedMhz); ++i)
            QTest::addRow("%s @ %g MHz", p.name, kPublishedMhz[i])
                << QString(p.name) << p.z0 << p.vf << kPublishedMhz[i] << p.loss[i];
}

// At a tabulated frequency the loss is the published figure itself.
void LineTableTest::tabulatedPoints() {
    QFETCH(QString, name);
    QFETCH(double, z0);
    QFETCH(double, vf);
    QFETCH(double, mhz);
    QFETCH(double, loss);
    // Static, so the table is parsed once and shared by all 189 runs of this function instead of
    // once per row.
    static const LineTable t = Shipped();
    const Feedline &line = Line(t, name.toUtf8().constData());
    QCOMPARE(line.z0, z0);
    QCOMPARE(line.vf, vf);
    // At a tabulated frequency no interpolation takes place, and the result must not be marked as
    // extrapolated.
    const TableLoss got = LossAt(line, mhz);
    QCOMPARE(got.dbPer100Ft, loss);
    QVERIFY(!got.extrapolated);
}

// The expected figures follow a straight line between the two neighbouring points on log-log
// scales. For 10 MHz, s = ln(0.62 / 0.43) / ln 2 = 0.528, and 0.43 · (10 / 7)^0.528 = 0.5191.
void LineTableTest::betweenPoints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("mhz");
    QTest::addColumn<double>("loss");
    // 0.46 · (f / 14)^s, s = ln(0.57 / 0.46) / ln(21 / 14), worked out apart
    QTest::newRow("LMR-400 class, 14.175 MHz") << "LMR-400 class" << 14.175 << 0.46303169880023815;
    // 0.43 · (f / 7)^s, s = ln(0.62 / 0.43) / ln 2
    QTest::newRow("RG-213, 10 MHz")
        << "RG-213/U (Belden 8267 class)" << 10.0 << 0.51909409469062207;
    // 1.47 · (f / 50)^s, s = ln(2.43 / 1.47) / ln(144 / 50)
    QTest::newRow("RG-6, 100 MHz") << "RG-6 CATV foam, copper-clad-steel centre (Belden 9116 class)"
                                   << 100.0 << 2.0434187377699007;
    // the same figure at 3.5 and 7 MHz: flat between them
    QTest::newRow("#18 solid window line, 5.3 MHz")
        << "Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")" << 5.3
        << 0.26;
}

// A point between two tabulated frequencies must come within a relative 1e-12 of the log-log
// figure and must not count as extrapolated.
void LineTableTest::betweenPoints() {
    QFETCH(QString, name);
    QFETCH(double, mhz);
    QFETCH(double, loss);
    // Parsed afresh for each row; only tabulatedPoints keeps its table in a static.
    const LineTable t = Shipped();
    const TableLoss got = LossAt(Line(t, name.toUtf8().constData()), mhz);
    QVERIFY2(Near(got.dbPer100Ft, loss, 1e-12), QByteArray::number(got.dbPer100Ft, 'g', 17));
    QVERIFY(!got.extrapolated);
}

// The table's bytes travel in the row, so one test body covers both the shipped table, which has
// fits, and a user file without a fit.
void LineTableTest::beyondTable_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("mhz");
    QTest::addColumn<double>("loss");
    // Read once here and copied into each row that uses the shipped table.
    const QByteArray shipped = SourceFile(kLineTableFile);
    // k1·√f + k2·f
    QTest::newRow("LMR-400 class, 1000 MHz, fit")
        << shipped << "LMR-400 class" << 1000.0 << 0.12229 * std::sqrt(1000.0) + 0.00026 * 1000;
    // At 1 MHz both √f and f are 1, so the expected figure is simply the sum of the two fit terms.
    QTest::newRow("RG-213, 1 MHz, fit")
        << shipped << "RG-213/U (Belden 8267 class)" << 1.0 << 0.155 + 0.0031;
    // Re √(K0² + 2j·k1²·f) + k2·f, worked out apart with complex arithmetic
    QTest::newRow("#18 solid window line, 1 MHz, fit with K0")
        << shipped << "Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")"
        << 1.0 << 0.25132645626359501;
    // 0.5 MHz lies below the lowest tabulated 1.8 MHz, so the fit with K0 is used rather than the
    // first segment.
    QTest::newRow("RG-6, 0.5 MHz, fit with K0")
        << shipped << "RG-6 CATV foam, copper-clad-steel centre (Belden 9116 class)" << 0.5
        << 0.61590672626336429;
    // 1000 MHz lies above the highest tabulated 440 MHz. The K0 fit carries on far beyond it, here
    // to 72.3 dB per 100 ft.
    QTest::newRow("wet window line, 1000 MHz, fit with K0")
        << shipped << "Window line, #18, wet (measured with a wetting agent)" << 1000.0
        << 72.293700310414422;
    // No fit: the end segment's log-log line, 4.9 · (f / 100)^(ln(4.9 / 3.3) / ln 2)
    QTest::newRow("user line, 400 MHz, end segment")
        << QByteArray(kUserFile) << "My RG-58A/U" << 400.0 << 10.803397612488526;
    // 1.4 · (f / 10)^(ln(3.3 / 1.4) / ln 5)
    QTest::newRow("user line, 1 MHz, first segment")
        << QByteArray(kUserFile) << "My RG-58A/U" << 1.0 << 0.41054829417831679;
}

// Outside the tabulated frequencies the loss is the fit, or the nearest
// segment carried on, and says it is extrapolated.
void LineTableTest::beyondTable() {
    // The user-file rows check the segment continued beyond the table's ends. For 400 MHz the
    // exponent is ln(4.9 / 3.3) / ln 2 = 0.570, because 100 / 50 = 2, and 4.9 · 4^0.570 = 10.80.
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(double, mhz);
    QFETCH(double, loss);
    // Every file, shipped or not, is read here under the user file's name; only the figures matter
    // in this test.
    const LineTable t = Parse(file.constData());
    // A clean parse comes first, so a broken table cannot pass as a wrong loss figure.
    QVERIFY2(t.problems.empty(), Problems(t));
    const TableLoss got = LossAt(Line(t, name.toUtf8().constData()), mhz);
    QVERIFY2(Near(got.dbPer100Ft, loss, 1e-12), QByteArray::number(got.dbPer100Ft, 'g', 17));
    // Both kinds of figure beyond the table, from the fit and from a continued segment, must be
    // marked as extrapolated.
    QVERIFY(got.extrapolated);
}

// The chooser's case: LMR-400 on 20 m at the middle of 14.0 to 14.35 MHz.
void LineTableTest::lmr400AtTwentyMetres() {
    // The table's log-log figure and the maker's equation must both lie within 2% of what LossAt
    // gives. This ties the tabulated row to that equation at 14.175 MHz, where it gives 0.4641
    // against 0.4630 from the table.
    const LineTable t = Shipped();
    const Feedline &line = Line(t, "LMR-400 class");
    QCOMPARE(line.z0, 50.0);
    QCOMPARE(line.vf, 0.85);
    // 14.175 MHz lies between the tabulated 14 and 21 MHz, so this is an interpolated figure, not
    // an extrapolated one.
    const TableLoss got = LossAt(line, 14.175);
    QVERIFY(!got.extrapolated);
    // the table between 14 (0.46) and 21 MHz (0.57), on log-log scales
    QVERIFY(Near(got.dbPer100Ft, 0.46303169880023815, 0.02));
    // and the maker's loss equation, 0.12229·√f + 0.00026·f
    QVERIFY(Near(got.dbPer100Ft, 0.12229 * std::sqrt(14.175) + 0.00026 * 14.175, 0.02));
}

// Infinity is among these inputs although it is above 0: the test expects NoResult for it as well.
void LineTableTest::frequencyNotAbove0_data() {
    QTest::addColumn<double>("mhz");
    QTest::newRow("0") << 0.0;
    QTest::newRow("negative") << -3.5;
    // A NaN fails every ordered comparison, so a check written only as "mhz <= 0" would let it
    // through; the row shows that it is refused anyway.
    QTest::newRow("nan") << std::nan("");
    QTest::newRow("inf") << HUGE_VAL;
}

// No loss exists at 0 MHz or below; the caller gets NoResult, never a nan.
void LineTableTest::frequencyNotAbove0() {
    QFETCH(double, mhz);
    const LineTable t = Shipped();
    for (const Feedline &line : t.lines) {
        try {
            // If LossAt returns at all, the test fails, naming the line and the figure it gave;
            // only a thrown NoResult lets it pass.
            const TableLoss got = LossAt(line, mhz);
            QFAIL(qPrintable(QString("%1 gives %2").arg(line.name.c_str()).arg(got.dbPer100Ft)));
        } catch (const NoResult &) {
        }
    }
}

// 100 m = 100 / 0.3048 ft exactly.
void LineTableTest::perHundredMetres() {
    // The expected figure is 1 / 0.3048 = 3.2808…, since 100 ft is 30.48 m and 100 m is therefore
    // 100 / 0.3048 ft.
    QVERIFY(Near(DbPer100Metres(1.0), 3.280839895013123, 1e-15));
    QVERIFY(Near(DbPer100Metres(0.46), 1.5091863517060367, 1e-15));
    // A loss of 0.3048 dB per 100 ft is exactly 1 dB per 100 m.
    QCOMPARE(DbPer100Metres(0.3048), 1.0);
}

// An empty `from` marks the byte order mark case; the other rows replace every LF, giving CR LF in
// one and a lone CR in the other.
void LineTableTest::lineEndsAndByteOrderMark_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("CR LF") << QByteArray("\n") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\n") << QByteArray("\r");
    QTest::newRow("byte order mark") << QByteArray() << QByteArray();
}

// The shipped table saved by another editor reads the same: other line ends,
// a UTF-8 byte order mark.
void LineTableTest::lineEndsAndByteOrderMark() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    // Each row starts from the shipped bytes, so exactly one change is made per case.
    QByteArray bytes = SourceFile(kLineTableFile);
    // The UTF-8 byte order mark goes before the first header, where it must not become part of the
    // first word.
    if (from.isEmpty())
        bytes.prepend("\xEF\xBB\xBF");
    else
        bytes.replace(from, to);
    // Read under the name "x"; only the names, line numbers and sources are compared with the
    // shipped table.
    const LineTable t = ParseLineTable(std::string_view(bytes.constData(), bytes.size()), "x");
    const LineTable shipped = Shipped();
    QVERIFY2(t.problems.empty(), Problems(t));
    QCOMPARE(t.lines.size(), shipped.lines.size());
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        QCOMPARE(t.lines[i].name, shipped.lines[i].name);
        // The line numbers must match as well, so a CR LF has to count as one line end and a lone
        // CR as one line end, never two or none.
        QCOMPARE(t.lines[i].lineNumber, shipped.lines[i].lineNumber);
        QCOMPARE(t.lines[i].source, shipped.lines[i].source);
    }
}

// One broken row among good ones: the others are read, and one message names
// the file and the row's line.
void LineTableTest::userFileWithBrokenRow() {
    const LineTable t = Parse("# my cables, from the data sheets\n"
                              "\n"
                              "Line | Group | Z0 | VF | 10 | 50 | 100 | k1 | k2 | K0 | Source\n"
                              "My RG-58A/U | coax | 50 | 0.66 | 1.4 | 3.3 | 4.9 | | | | sheet\n"
                              "My RG-213 | coax | 50 | 0,66 | 0.6 | 1.4 | 2.0 | | | | sheet\n"
                              "My ladder line | parallel | 450 | 0.95 | 0.05 | 0.12 | | | | |\n");
    // Only the broken row is dropped; the rows on either side of it are both read.
    QCOMPARE(t.lines.size(), std::size_t(2));
    QCOMPARE(t.lines[0].name, std::string("My RG-58A/U"));
    // Line numbers count from 1 and include comment and blank lines.
    QCOMPARE(t.lines[0].lineNumber, 4);
    QCOMPARE(t.lines[1].name, std::string("My ladder line"));
    QCOMPARE(t.lines[1].lineNumber, 6);
    // An empty loss cell leaves that frequency out: two points remain out of three, and empty k1,
    // k2, K0 and source cells give no fit.
    QCOMPARE(t.lines[1].points.size(), std::size_t(2)); // 100 MHz left empty
    QVERIFY(!t.lines[1].fit.has_value());
    QCOMPARE(t.problems.size(), std::size_t(1));
    QCOMPARE(t.problems[0].lineNumber, 5);
    // A problem's full text reads "file, line N: " followed by what went wrong, with the bad cell
    // quoted as it was read.
    QCOMPARE(t.problems[0].Text(),
             std::string("Feedlines-user.txt, line 5: VF is not a number (it reads \"0,66\")"));
}

// A user line named like a shipped one replaces it; others are added.
void LineTableTest::userLineTakesThePlaceOfShipped() {
    // Starts from the shipped table and merges in a user table of three rows: one with a shipped
    // name, one new, and one broken by a Z0 of 0.
    LineTable t = Shipped();
    const std::size_t shipped = t.lines.size();
    const LineTable user = Parse("Line | Group | Z0 | VF | 14 | 28 | k1 | k2 | K0 | Source\n"
                                 "lmr-400 CLASS | coax | 50 | 0.85 | 0.5 | 0.7 | | | | my sheet\n"
                                 "My line | coax | 50 | 0.66 | 0.62 | 0.91 | | | | my sheet\n"
                                 "Broken | coax | 0 | 0.66 | 0.62 | 0.91 | | | | my sheet\n");
    // A name that matches in any ASCII case replaces the shipped line; a new name is added; the
    // user table's problem is carried over into the merged table.
    AddLines(t, user);
    // Only the new line adds to the count, since the other good row takes the place of a shipped
    // one.
    QCOMPARE(t.lines.size(), shipped + 1);
    QCOMPARE(t.problems.size(), std::size_t(1));
    // The carried-over problem keeps the user file's name, so its message points to the user's
    // file, not the shipped one.
    QCOMPARE(t.problems[0].file, std::string(kUserLineTableFile));
    const Feedline &lmr = Line(t, "LMR-400 class");
    QCOMPARE(lmr.file, std::string(kUserLineTableFile));
    // The replaced line gives the user's own 0.5 at 14 MHz, not the shipped figure.
    QCOMPARE(LossAt(lmr, 14).dbPer100Ft, 0.5);
    // The new line is added after all the shipped ones.
    QCOMPARE(t.lines.back().name, std::string("My line"));
}

void LineTableTest::malformedRows_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const QByteArray head = kHeader;
    const QByteArray good = kGoodRow;
    // Captures the header and the good row by reference; both live until the end of this function,
    // which is as long as the lambda is used.
    auto row = [&](const char *name, const char *bad, const char *message) {
        QTest::newRow(name) << head + bad + "\n" + good << 2 << QString(message);
    };
    // clang-format off
    row("too few columns",     "RG-X | coax | 50 | 0.66 | 0.43 | | | | test",
        "the row has 9 columns, the header in line 1 has 10");
    // The header has 10 columns, so any other count, 9 or 11, is refused for the whole row.
    row("too many columns",    "RG-X | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test | more",
        "the row has 11 columns, the header in line 1 has 10");
    row("loss not a number",   "RG-X | coax | 50 | 0.66 | 0.43 | 0,62 | | | | test",
        "the loss at 14 MHz is not a number (it reads \"0,62\")");
    row("loss with a unit",    "RG-X | coax | 50 | 0.66 | 0.43 dB | 0.62 | | | | test",
        "the loss at 7 MHz is not a number (it reads \"0.43 dB\")");
    row("loss 0",              "RG-X | coax | 50 | 0.66 | 0 | 0.62 | | | | test",
        "the loss at 7 MHz must be above 0 (it reads \"0\")");
    row("loss negative",       "RG-X | coax | 50 | 0.66 | 0.43 | -0.62 | | | | test",
        "the loss at 14 MHz must be above 0 (it reads \"-0.62\")");
    // Infinity and NaN are refused as "not a number", before any check against 0.
    row("loss infinite",       "RG-X | coax | 50 | 0.66 | inf | 0.62 | | | | test",
        "the loss at 7 MHz is not a number (it reads \"inf\")");
    row("loss nan",            "RG-X | coax | 50 | 0.66 | 0.43 | nan | | | | test",
        "the loss at 14 MHz is not a number (it reads \"nan\")");
    // 1e999 does not fit in a double, and it is reported as not a number rather than as an
    // enormous figure.
    row("loss overflowing",    "RG-X | coax | 50 | 0.66 | 1e999 | 0.62 | | | | test",
        "the loss at 7 MHz is not a number (it reads \"1e999\")");
    // A file's stray bytes (a tab, DEL, no UTF-8) never reach the message.
    row("loss of stray bytes", "RG-X | coax | 50 | 0.66 | 0.4\t3\x98\x7F | 0.62 | | | | test",
        "the loss at 7 MHz is not a number (it reads \"0.4?3??\")");
    // A single loss figure gives no slope, so at least two are needed.
    row("one loss figure",     "RG-X | coax | 50 | 0.66 | 0.43 | | | | | test",
        "the row needs the loss at two frequencies at least");
    row("Z0 0",                "RG-X | coax | 0 | 0.66 | 0.43 | 0.62 | | | | test",
        "Z0 must be above 0 ohms (it reads \"0\")");
    row("Z0 negative",         "RG-X | coax | -50 | 0.66 | 0.43 | 0.62 | | | | test",
        "Z0 must be above 0 ohms (it reads \"-50\")");
    row("Z0 empty",            "RG-X | coax | | 0.66 | 0.43 | 0.62 | | | | test",
        "Z0 is not a number (it reads \"\")");
    row("VF 0",                "RG-X | coax | 50 | 0 | 0.43 | 0.62 | | | | test",
        "VF must be above 0 and at most 1 (it reads \"0\")");
    row("VF above 1",          "RG-X | coax | 50 | 1.2 | 0.43 | 0.62 | | | | test",
        "VF must be above 0 and at most 1 (it reads \"1.2\")");
    // A VF written in percent, 66, counts as above 1 and is refused; it is not divided by 100.
    row("VF in percent",       "RG-X | coax | 50 | 66 | 0.43 | 0.62 | | | | test",
        "VF must be above 0 and at most 1 (it reads \"66\")");
    row("VF not a number",     "RG-X | coax | 50 | abc | 0.43 | 0.62 | | | | test",
        "VF is not a number (it reads \"abc\")");
    row("group unknown",       "RG-X | ladder | 50 | 0.66 | 0.43 | 0.62 | | | | test",
        "the group must be coax or parallel (it reads \"ladder\")");
    row("name empty",          " | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test",
        "the name of the line is empty");
    row("k1 not a number",     "RG-X | coax | 50 | 0.66 | 0.43 | 0.62 | x | | | test",
        "k1 is not a number (it reads \"x\")");
    row("k1 0",                "RG-X | coax | 50 | 0.66 | 0.43 | 0.62 | 0 | | | test",
        "k1 must be above 0 (it reads \"0\")");
    row("k2 negative",         "RG-X | coax | 50 | 0.66 | 0.43 | 0.62 | 0.15 | -1 | | test",
        "k2 must not be below 0 (it reads \"-1\")");
    // k2 and K0 only make sense together with k1, so giving either without k1 is an error.
    row("K0 without k1",       "RG-X | coax | 50 | 0.66 | 0.43 | 0.62 | | | 0.2 | test",
        "k2 and K0 belong to a fit, which needs k1 too");
    // clang-format on
    QTest::newRow("name used twice")
        << head + good + "good | coax | 50 | 0.66 | 0.5 | 0.7 | | | | test\n"
        << 3 << QString("the name \"good\" is already used in line 2");
    QTest::newRow("frequencies not increasing")
        << "Line | Group | Z0 | VF | 14 | 7 | k1 | k2 | K0 | Source\n"
           "Under it | coax | 50 | 0.66 | 0.62 | 0.43 | | | | test\n" +
               head + good
        << 1
        << QString("the frequencies must increase from left to right (7 comes after 14); the "
                   "rows below it up to the next header are skipped");
    // A frequency cell must be a bare number; a unit after it makes the header fail.
    QTest::newRow("frequency not a number")
        << "Line | Group | Z0 | VF | 7 MHz | 14 | k1 | k2 | K0 | Source\n"
           "Under it | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test\n" +
               head + good
        << 1
        << QString("the frequency \"7 MHz\" is not a number of MHz from 0.1 to 10000; the rows "
                   "below it up to the next header are skipped");
    // Header frequencies outside 0.1 to 10,000 MHz: a line's loss carried
    // out to them is no figure anyone publishes, and fills a box with digits.
    const std::pair<const char *, const char *> outside[] = {
        {"header frequency below 0.1 MHz", "0.09"},
        {"header frequency above 10 GHz", "10001"},
        {"absurd header frequency", "1e70"},
        {"header frequency 0", "0"},
    };
    // Each out-of-range frequency fills the second frequency column of an otherwise good header,
    // and the message quotes it exactly as written.
    for (auto [tag, mhz] : outside)
        QTest::newRow(tag) << "Line | Group | Z0 | VF | 7 | " + QByteArray(mhz) +
                                  " | k1 | k2 | K0 | Source\n"
                                  "Under it | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test\n" +
                                  head + good
                           << 1
                           << QString("the frequency \"%1\" is not a number of MHz from 0.1 to "
                                      "10000; the rows below it up to the next header are skipped")
                                  .arg(mhz);
    // A header without the k1, k2 and K0 columns is refused as a whole, even though the row under
    // it matches it.
    QTest::newRow("header without the fit columns")
        << "Line | Group | Z0 | VF | 7 | 14 | Source\n"
           "Under it | coax | 50 | 0.66 | 0.43 | 0.62 | test\n" +
               head + good
        << 1
        << QString("a header row reads Line | Group | Z0 | VF, two frequencies in MHz or more, "
                   "then k1 | k2 | K0 | Source; the rows below it up to the next header are "
                   "skipped");
    QTest::newRow("rows before any header")
        << "RG-X | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test\n"
           "RG-Y | coax | 50 | 0.66 | 0.43 | 0.62 | | | | test\n" +
               head + good
        << 1
        << QString("the row comes before any header row (Line | Group | Z0 | VF | ...); the rows "
                   "up to the first header are skipped");
}

// Each kind of broken row: skipped with one message naming its line, and the
// good row after it read.
void LineTableTest::malformedRows() {
    // Each case must give exactly one problem and exactly one line, the good row, which shows that
    // the parse went on after the error.
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, message);
    const LineTable t = Parse(text.constData());
    QCOMPARE(t.problems.size(), std::size_t(1));
    QCOMPARE(t.problems[0].lineNumber, line);
    // `what` is compared without the file and line prefix that Text() adds.
    QCOMPARE(QString::fromStdString(t.problems[0].what), message);
    QCOMPARE(t.lines.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(t.lines[0].name), QString("Good"));
}

// The ends of the header's range, 0.1 and 10,000 MHz, are taken.
void LineTableTest::headerRangeEnds() {
    // Both ends of the allowed range, 0.1 and 10,000 MHz, are accepted in a header.
    const LineTable t = Parse("Line | Group | Z0 | VF | 0.1 | 10000 | k1 | k2 | K0 | Source\n"
                              "Wide | coax | 50 | 0.66 | 0.05 | 20 | | | | test\n");
    QVERIFY(t.problems.empty());
    QCOMPARE(t.lines.size(), std::size_t(1));
    // 10,000 MHz is a tabulated point of this line, so its own figure of 20 comes back.
    QCOMPARE(LossAt(t.lines[0], 10000).dbPer100Ft, 20.0);
}

// Builds the header and the good row as UTF-16 in three forms: one byte order, the opposite byte
// order, and the first with a byte order mark in front.
void LineTableTest::utf16Table_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QString(kHeader) + kGoodRow;
    // Each UTF-16 code unit is two bytes, hence twice the character count.
    const QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    // Swapping the two bytes of every code unit gives the opposite byte order.
    for (qsizetype k = 0; k + 1 < be.size(); k += 2)
        std::swap(be[k], be[k + 1]);
    QTest::newRow("little-endian, no byte order mark") << le;
    QTest::newRow("big-endian, no byte order mark") << be;
    QTest::newRow("little-endian with byte order mark") << QByteArray("\xFF\xFE") + le;
}

// A table saved as UTF-16 is one problem that says so, not a wrong first word.
void LineTableTest::utf16Table() {
    QFETCH(QByteArray, bytes);
    // A sized view is needed here: ASCII text in UTF-16 has a zero byte in every code unit, and a
    // C string would end at the first one.
    const LineTable t =
        ParseLineTable(std::string_view(bytes.constData(), bytes.size()), kUserLineTableFile);
    QCOMPARE(t.lines.size(), std::size_t(0));
    QCOMPARE(t.problems.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(t.problems[0].Text()),
             QString("Feedlines-user.txt, line 1: UTF-16 text: save it as UTF-8"));
}

// The coax text is checked against the coax group and the parallel text against the parallel
// group.
void LineTableTest::textTablesAgreeWithTable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("group");
    QTest::newRow("Linedata.txt") << "Linedata.txt" << int(LineGroup::Coax);
    QTest::newRow("LinedataP.txt") << "LinedataP.txt" << int(LineGroup::Parallel);
}

// Every figure of the texts' tables is the table's, rounded as printed, and
// every line of the group is in each of them. A table of a text is a header
// line ("Cable" or "Line", then ZR, VF and frequencies in MHz), a line of
// dashes and rows up to a blank line; a row ends in one figure per column.
void LineTableTest::textTablesAgreeWithTable() {
    // Finds every table in the text, checks each figure in it against the shipped table, then
    // checks that the table lists each line of the group once.
    QFETCH(QString, file);
    QFETCH(int, group);
    const LineTable table = Shipped();
    const QStringList lines = QString::fromUtf8(SourceFile(qPrintable(file))).split('\n');
    int tables = 0;
    // Stops one line short of the end, since a header is recognised only with its dashes on the
    // next line.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QStringList head = lines[i].split(' ', Qt::SkipEmptyParts);
        if (head.isEmpty() || (head[0] != "Cable" && head[0] != "Line") ||
            !lines[i + 1].startsWith("---"))
            continue;
        ++tables;
        // The column names are the header's words after the first one: "ZR", "VF" or a frequency
        // in MHz.
        const QStringList columns = head.mid(1);
        std::map<QString, int> seen;
        int n = i + 2;
        // The rows run up to the first line that is blank after trimming.
        for (; n < lines.size() && !lines[n].trimmed().isEmpty(); ++n) {
            const QString where = QString("%1 line %2").arg(file).arg(n + 1);
            const QStringList cells = lines[n].split(' ', Qt::SkipEmptyParts);
            // A row needs more cells than there are columns, or no words would be left over for
            // the label.
            QVERIFY2(cells.size() > columns.size(), qPrintable(where + ": too few figures"));
            // The figures are taken from the right, one per column, and all the words before them,
            // joined with single spaces, make the label, so labels may contain blanks.
            const QString label = cells.mid(0, cells.size() - columns.size()).join(' ');
            const auto name = kLabels.find(label);
            QVERIFY2(name != kLabels.end(), qPrintable(where + ": no line " + label));
            const Feedline &line = Line(table, name->second.toUtf8().constData());
            // A line listed in the wrong text's table fails here even if all its figures agree.
            QCOMPARE(int(line.group), group);
            // Counts each line it finds, so the check after the table can tell a missing line from
            // one listed twice.
            ++seen[name->second];
            for (int c = 0; c < columns.size(); ++c) {
                const QString printed = cells[cells.size() - columns.size() + c];
                const QString at = where + " " + label + " " + columns[c];
                double exact = 0;
                if (columns[c] == "ZR") {
                    exact = line.z0;
                } else if (columns[c] == "VF") {
                    exact = line.vf;
                } else {
                    bool ok = false;
                    const double mhz = columns[c].toDouble(&ok);
                    QVERIFY2(ok, qPrintable(at + ": the column is not a frequency"));
                    const TableLoss loss = LossAt(line, mhz);
                    // A column must lie within the line's tabulated range; a printed figure must
                    // not come from extrapolation.
                    QVERIFY2(!loss.extrapolated, qPrintable(at + ": extrapolated"));
                    exact = loss.dbPer100Ft;
                }
                const QString wrong = Disagrees(printed, exact, at);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            }
        }
        // seen[] gives 0 for a line that never appeared, so lines missing from the table fail as
        // well as duplicated ones.
        for (const Feedline &line : table.lines) {
            if (int(line.group) != group) continue;
            QVERIFY2(seen[QString::fromStdString(line.name)] == 1,
                     qPrintable(QString("%1, table at line %2: %3 is not in it once")
                                    .arg(file)
                                    .arg(i + 1)
                                    .arg(line.name.c_str())));
        }
        // Continues after the table's last row; the loop's ++i then steps past the blank line that
        // ended it.
        i = n;
    }
    // Exactly two tables per text; a header that is not recognised would lower this count.
    QCOMPARE(tables, 2); // the HF bands, and above 30 MHz
}

// How many loss figures each text must contain; a figure the patterns miss lowers the count and
// fails the test.
void LineTableTest::textExamplesAgreeWithTable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::newRow("Linedata.txt") << "Linedata.txt" << 3;
    QTest::newRow("LinedataP.txt") << "LinedataP.txt" << 3;
    QTest::newRow("Helpplot.txt") << "Helpplot.txt" << 1;
}

// Every "DB/100 x @ f" the texts give is the named line's loss at f, rounded
// as printed; an example's ZR and VF are the line's. An example is a line
// "<label> on <bands>:" followed by "ZR z, VF v, DB/100 x @ f"; the help text
// names its line as "(<label> from the Coax table)".
void LineTableTest::textExamplesAgreeWithTable() {
    QFETCH(QString, file);
    QFETCH(int, count);
    const LineTable table = Shipped();
    const QStringList lines = QString::fromUtf8(SourceFile(qPrintable(file))).split('\n');
    // The example's own line: ZR, VF, the loss and its frequency, captured in that order.
    static const QRegularExpression figures(R"(^\s*ZR (\S+), VF (\S+), DB/100 (\S+) @ (\S+)\s*$)");
    // The lazy .+? captures the text up to the first " on " as the label.
    static const QRegularExpression title(R"(^(.+?) on .+:\s*$)");
    static const QRegularExpression named(
        R"(DB/100 (\S+) @ (\S+) \((.+?) from the (Coax|Parallel) table\))");
    // Any "DB/100" followed by a digit or a point marks a loss figure, so every such line must
    // match one of the two forms or fail.
    static const QRegularExpression any(R"(DB/100 [0-9.])");
    int checked = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(any)) continue;
        const QString where = QString("%1 line %2").arg(file).arg(i + 1);
        QString label, loss, mhz, z0, vf;
        if (const auto m = figures.match(lines[i]); m.hasMatch()) {
            // The example's title is the line above it; for the text's first line an empty match
            // fails the check.
            const auto t = i > 0 ? title.match(lines[i - 1]) : QRegularExpressionMatch();
            QVERIFY2(t.hasMatch(), qPrintable(where + ": the line above names no feedline"));
            label = t.captured(1);
            z0 = m.captured(1);
            vf = m.captured(2);
            loss = m.captured(3);
            mhz = m.captured(4);
        } else if (const auto n = named.match(lines[i]); n.hasMatch()) {
            label = n.captured(3);
            loss = n.captured(1);
            mhz = n.captured(2);
        } else {
            QFAIL(qPrintable(where + ": a loss figure of no named line"));
        }
        const auto name = kLabels.find(label);
        QVERIFY2(name != kLabels.end(), qPrintable(where + ": no line " + label));
        const Feedline &line = Line(table, name->second.toUtf8().constData());
        bool ok = false;
        const double f = mhz.toDouble(&ok);
        QVERIFY2(ok, qPrintable(where + ": " + mhz + " is not a frequency"));
        // The loss is always checked. ZR and VF are checked only in the example form, since the
        // help text's form leaves them empty, and the first disagreement found is the one
        // reported.
        QString wrong = Disagrees(loss, LossAt(line, f).dbPer100Ft, where + " DB/100");
        if (wrong.isEmpty() && !z0.isEmpty()) wrong = Disagrees(z0, line.z0, where + " ZR");
        if (wrong.isEmpty() && !vf.isEmpty()) wrong = Disagrees(vf, line.vf, where + " VF");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        ++checked;
    }
    // An exact count, so a loss figure that none of the patterns caught cannot go unchecked.
    QCOMPARE(checked, count);
}

// A row with `present` false is a phrase that must no longer appear in that text.
void LineTableTest::textStatements_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("present");
    // clang-format off
    // A matched line does not turn the load around: 75 ohms on 75-ohm line
    // against SOURCE 50 is SWR 1.5 at every length.
    QTest::newRow("75 on 75 ohm: no turning around")
        << "Linedata.txt" << "VARNOK shows how the line length turns that around" << false;
    QTest::newRow("75 on 75 ohm: 1.5 at any length")
        << "Linedata.txt" << "the SWR at the transmitter is then 1.5 whatever the length" << true;
    // Stranded RG-58 is a row of its own, not a percentage of solid RG-58.
    QTest::newRow("RG-58: no stranded percentage")
        << "Linedata.txt" << "RG-58C lose about 10 percent more" << false;
    // Window line's loss is nearly flat at low HF: no column "will do".
    QTest::newRow("window line: not any column")
        << "LinedataP.txt" << "any column will do" << false;
    QTest::newRow("window line: not square root")
        << "LinedataP.txt" << "grows with the square root of frequency, just as VARNOK assumes"
        << false;
    QTest::newRow("window line: inside the bands")
        << "LinedataP.txt" << "give the loss at a frequency inside the bands you plot" << true;
    QTest::newRow("coax: inside the bands")
        << "Linedata.txt" << "give the loss at a frequency inside the bands you plot" << true;
    QTest::newRow("help: inside the bands")
        << "Helpplot.txt" << "Give the loss at a frequency inside the bands you plot" << true;
    // VOLTS is RMS.
    QTest::newRow("VOLTS: not the peak (readout)")
        << "Helpplot.txt" << "VOLTS peak of the standing-wave voltage" << false;
    QTest::newRow("VOLTS: not the peak (meaning)")
        << "Helpplot.txt" << "The peak of the standing-wave voltage" << false;
    QTest::newRow("VOLTS: RMS (readout)")
        << "Helpplot.txt" << "VOLTS highest voltage of the standing wave, volts RMS" << true;
    QTest::newRow("VOLTS: RMS (meaning)")
        << "Helpplot.txt" << "Both are RMS figures: 100 W in 50 ohms is 70.7 V RMS" << true;
    // A line of length 0 passes the load through.
    QTest::newRow("length 0: not a No result")
        << "Helpplot.txt" << "with a line length of 0, stops the calculation" << false;
    QTest::newRow("length 0: passes through")
        << "Helpplot.txt" << "A line length of 0 is not such a case" << true;
    // What the figures are.
    QTest::newRow("coax: new, dry") << "Linedata.txt" << "for new, dry cable" << true;
    QTest::newRow("coax: data sheet") << "Linedata.txt" << "a maker's own data sheet for your cable beats this table" << true;
    QTest::newRow("parallel: new, dry") << "LinedataP.txt" << "for new, clean, dry line" << true;
    QTest::newRow("parallel: data sheet") << "LinedataP.txt" << "a maker's own data sheet beats this table" << true;
    QTest::newRow("help: new, dry") << "Helpplot.txt" << "typical figures for new, dry line; a maker's data sheet beats them" << true;
    // Where the figures come from.
    QTest::newRow("coax: source") << "Linedata.txt" << "WHERE THE FIGURES COME FROM Both tables are VARNOK's line table, the file Feedlines.txt, which names the source of every row" << true;
    QTest::newRow("parallel: source") << "LinedataP.txt" << "WHERE THE FIGURES COME FROM Both tables are VARNOK's line table, the file Feedlines.txt, which names the source of every row" << true;
    // The chooser.
    QTest::newRow("coax: chooser") << "Linedata.txt" << "Feedlines, Choose feedline..." << true;
    QTest::newRow("parallel: chooser") << "LinedataP.txt" << "Feedlines, Choose feedline..." << true;
    QTest::newRow("help: chooser") << "Helpplot.txt" << "Feedlines, Choose feedline..." << true;
    // clang-format on
}

// The texts' statements, compared with blanks and line breaks run together.
void LineTableTest::textStatements() {
    QFETCH(QString, file);
    QFETCH(QString, phrase);
    QFETCH(bool, present);
    const QString text = Normalised(SourceFile(qPrintable(file)));
    // Matches without regard to case, against the text with its blanks and line breaks run
    // together.
    QVERIFY2(text.contains(phrase, Qt::CaseInsensitive) == present,
             qPrintable(file + (present ? " lacks: " : " still says: ") + phrase));
}

// The sample doublet is fed with a measured window line: its ZR and VF are a
// parallel line's of the table, and its loss that line's at a frequency inside
// the doublet's bands, rounded as written. The file keeps its twelve CR LF lines.
void LineTableTest::doubletUsesMeasuredWindowLine() {
    // The raw bytes, so the line ends are checked as stored.
    const QByteArray bytes = SourceFile("Doublet.dat");
    QList<QByteArray> lines = bytes.split('\n');
    // Twelve lines each ending in LF, split on LF, give 13 parts, the last of them empty.
    QCOMPARE(lines.size(), 13);
    QVERIFY(lines.takeLast().isEmpty()); // nothing after the last CR LF
    // Each line must end in CR and contain no other CR, so every line end is one CR LF.
    for (const QByteArray &line : lines)
        QVERIFY(line.endsWith('\r') && line.count('\r') == 1);

    // The file's figures come from the program's own data-file parser, not from splitting the text
    // here.
    Global g;
    ParseDataFile(std::string_view(bytes.constData(), bytes.size()), g);
    // The twelfth line without its CR, split on commas into 7 fields; field 3 is the loss written
    // in the file, compared below as printed.
    const QList<QByteArray> feed = lines[11].chopped(1).split(',');
    QCOMPARE(feed.size(), 7);
    const LineTable table = Shipped();
    const Feedline *window = nullptr;
    // The parallel line with exactly the file's ZR and VF; if several share them, the last one
    // found is kept.
    for (const Feedline &line : table.lines)
        if (line.group == LineGroup::Parallel && line.z0 == g.FeedZ0.ToNumber() &&
            line.vf == g.FeedVF.ToNumber())
            window = &line;
    QVERIFY2(window, "no parallel line of the table has the file's ZR and VF");
    QVERIFY(QString::fromStdString(window->name).startsWith("Window line"));

    // The file's loss frequency must lie inside one of its bands, ends included, where the table
    // gives an interpolated figure.
    const double mhz = g.FeedLossFrq.ToNumber();
    bool inside = false;
    // Bands left empty in the file are skipped, so their unset limits never count as a match.
    for (int band = kFirstBand; band <= kLastBand; ++band)
        inside = inside || (!g.BandFrq[band].IsEmpty() && mhz >= g.BandFrq[band].ToNumber() &&
                            mhz <= g.BandFrqEnd[band].ToNumber());
    QVERIFY2(inside, "the loss frequency is in none of the bands");
    // The loss is checked to as many decimals as the file writes it.
    const QString wrong =
        Disagrees(QString(feed[3].trimmed()), LossAt(*window, mhz).dbPer100Ft, "Doublet.dat loss");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// Every shipped line, and one with a gap, no fit and no source, written as a
// table of its own reads back to the same figures, bit for bit.
void LineTableTest::lineAsTableReadsBack() {
    // All shipped lines plus one odd line: a gap at 3.5 MHz, a loss with twelve significant
    // digits, no fit and no source.
    LineTable all = Shipped();
    all.lines.push_back(Parse("Line | Group | Z0 | VF | 1.8 | 3.5 | 7 | k1 | k2 | K0 | Source\n"
                              "Odd one | parallel | 600 | 0.95 | 0.1 | | 0.123456789012 | | | |\n")
                            .lines.at(0));
    // The empty 3.5 MHz cell leaves two points out of three.
    QCOMPARE(all.lines.back().points.size(), std::size_t(2));
    for (const Feedline &line : all.lines) {
        // Each line is written out as a table of its own and parsed again under the name "kept".
        const LineTable back = ParseLineTable(LineAsTable(line), "kept");
        // On failure, the message shows the problems and the text that was written.
        QVERIFY2(back.problems.empty(), Problems(back) + QByteArray::fromStdString(LineAsTable(line)));
        QCOMPARE(back.lines.size(), std::size_t(1));
        const Feedline &b = back.lines[0];
        QCOMPARE(b.name, line.name);
        QCOMPARE(b.group, line.group);
        QCOMPARE(b.z0, line.z0);
        QCOMPARE(b.vf, line.vf);
        QCOMPARE(b.source, line.source);
        QCOMPARE(b.points.size(), line.points.size());
        for (std::size_t i = 0; i < b.points.size(); ++i) {
            QCOMPARE(b.points[i].mhz, line.points[i].mhz);
            QCOMPARE(b.points[i].dbPer100Ft, line.points[i].dbPer100Ft);
        }
        QCOMPARE(b.fit.has_value(), line.fit.has_value());
        // The fit's figures are compared only when both lines have one; their presence was checked
        // just above.
        if (b.fit) {
            QCOMPARE(b.fit->k1, line.fit->k1);
            QCOMPARE(b.fit->k2, line.fit->k2);
            QCOMPARE(b.fit->k0, line.fit->k0);
        }
    }
}

// Builds a main that runs the tests without an application object. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(LineTableTest)
#include "tst_linetable.moc"
