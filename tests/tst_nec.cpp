// NEC-2 models: the deck rewritten for an impedance run, nec2c's printed
// output read back, the doublet's deck, and a real run of nec2c on a
// half-wave dipole where nec2c is installed.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "core/measured.h"
#include "core/nec.h"
#include "tests/coreutil.h"

using namespace varnok;

namespace {

// Keeps the string's explicit size, so embedded zero bytes survive, and QCOMPARE then shows any
// difference as a byte array rather than as a std::string.
QByteArray Bytes(const std::string &s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// printf into a QByteArray.
template <typename... Args> QByteArray Printf(const char *format, Args... args) {
    // 256 bytes is enough for the widest line this file formats: one row of nine %11.4E figures
    // and a segment number, about 115 characters.
    char buffer[256];
    // snprintf returns the length the full text would have, not the length it wrote, so n can
    // exceed the buffer when the text is cut short.
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    // Clamping to 255 keeps a truncated result inside the buffer. For example, Printf("%.4E",
    // 14.0) gives "1.4000E+01" with n = 10.
    return QByteArray(buffer, std::min<int>(n, int(sizeof buffer) - 1));
}

// Gives "<no error>" when the measurement holds no error. That way QVERIFY2 messages always have
// text, and printedOutputRefused can compare error texts with plain string equality.
QString ErrorText(const Measurement &m) {
    return m.error ? QString::fromStdString(m.error->Text()) : QString("<no error>");
}

// One frequency of nec2c's printed output, laid out as nec2c prints it:
// the frequency block, then the table of antenna input parameters with one
// row per source (tag, segment, voltage, current, impedance, admittance,
// power; impedance given here, the other figures only filler).
QByteArray PrintedFrequency(double mhz, const QList<std::pair<double, double>> &sources) {
    QByteArray out = "\n                               --------- FREQUENCY --------\n";
    out +=
        QByteArray("                                FREQUENCY : ") + Printf("%.4E", mhz) + " MHz\n";
    // The wavelength is filler and stays the same for every frequency passed in.
    out += "                                WAVELENGTH: 2.1414E+01 Mtr\n\n";
    out += "                        --------- ANTENNA INPUT PARAMETERS ---------\n";
    out += "  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)"
           "        ADMITTANCE (MHOS)     POWER\n";
    out += "  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY"
           "    REAL       IMAGINARY   (WATTS)\n";
    // Segments count up from 11, one per source, so two sources print rows for segments 11 and 12.
    int segment = 11;
    // Each row holds 11 figures: tag 1, segment, voltage 1+j0, current, the given impedance r+jx,
    // admittance and power. Each %11.4E field is preceded by a space, so even "-1.0000E-03" never
    // runs into the figure before it.
    for (const auto &[r, x] : sources)
        out += Printf("    1 %5d %11.4E %11.4E %11.4E %11.4E %11.4E %11.4E %11.4E "
                      "%11.4E %11.4E\n",
                      segment++, 1.0, 0.0, 1e-2, -1e-3, r, x, 1e-2, -1e-3, 5e-3);
    out += "\n\n                           -------- CURRENTS AND LOCATION --------\n";
    return out;
}

// The heading line nec2c prints. Some cases put it before the tables, and "no impedance table"
// uses it alone, showing it is not mistaken for a result.
const QByteArray kBanner =
    "                              |  NUMERICAL ELECTROMAGNETICS CODE (nec2c) |\n";

// A free-space dipole of 10.2 m, 1 mm radius, 21 segments fed in the middle.
const char *const kDipoleDeck = "CM dipole\n"
                                "CE\n"
                                "GW 1 21 0 -5.1 0 0 5.1 0 0.001\n"
                                "GE 0\n"
                                "EX 0 1 11 0 1 0\n"
                                "FR 0 1 0 0 14 0\n"
                                "RP 0 19 37 1000 0 0 5 10\n"
                                "EN\n";

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows that the slot of the
// same name without the suffix runs once each.
class Nec : public QObject {
    Q_OBJECT

  private slots:
    // Decks as a user writes them, and the deck each must become: written
    // out by hand from the card rules (keep what shapes the impedance, drop
    // output requests, end in PT, FR, XQ, EN).
    void impedanceDeck_data() {
        QTest::addColumn<QByteArray>("deck");
        QTest::addColumn<QByteArray>("expected");
        // The sweep {14, 14.5, 3} becomes FR 0 3 0 0 14 0.25: three points from 14 MHz in steps of
        // (14.5 − 14)/(3 − 1) = 0.25 MHz. The PT card is placed before FR, and XQ and EN close the
        // deck.
        const QByteArray tail = "PT -1 0 0 0\nFR 0 3 0 0 14 0.25\nXQ\nEN\n";
        // The deck's own single-frequency FR card and its RP pattern request are gone. CM, CE, GW,
        // GE and EX pass through unchanged.
        QTest::newRow("FR replaced, RP dropped")
            << QByteArray(kDipoleDeck)
            << "CM dipole\nCE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\nEX 0 1 11 0 1 0\n" + tail;
        // GN, LD and TL, which change the impedance, keep their places. NE, PQ, PT, NH, CP, PL, WG
        // and RP are dropped, and so is the deck's own XQ, since the tail brings its own.
        QTest::newRow("ground, loads and lines kept in order; output cards dropped")
            << QByteArray("CM a\nCM b\nCE\nGW 1 21 0 -5 10 0 5 10 0.001\nGW 2 1 0 0 10 0 0 "
                          "9 0.001\nGE 1\nGN 2 0 0 0 13 0.005\nLD 5 1 0 0 5.8e7\nNE 0 1 1 1 0 "
                          "0 0 0 0 0\nEX 0 1 11 0 1 0\nTL 1 11 2 1 600 0\nXQ\nPQ -1\nPT 0 0 0 "
                          "0\nNH 0 1 1 1 0 0 0\nCP 1 1 2 1\nPL 1 0 0 0\nWG\nRP 0 1 1 1000 90 "
                          "0 0 0\nEN\n")
            << "CM a\nCM b\nCE\nGW 1 21 0 -5 10 0 5 10 0.001\nGW 2 1 0 0 10 0 0 9 0.001\nGE "
               "1\nGN 2 0 0 0 13 0.005\nLD 5 1 0 0 5.8e7\nEX 0 1 11 0 1 0\nTL 1 11 2 1 600 0\n" +
                   tail;
        // Without comment cards a CE line is put first.
        QTest::newRow("no comment cards: CE first")
            << QByteArray("GW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\nEX 0 1 11 0 1 0\nEN\n")
            << "CE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\nEX 0 1 11 0 1 0\n" + tail;
        // A CM with no CE after it gets its CE right after it. A deck with no EN still gets the
        // full tail.
        QTest::newRow("CM not closed: CE after it")
            << QByteArray("CM only\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\nEX 0 1 11 0 1 0\n")
            << "CM only\nCE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\nEX 0 1 11 0 1 0\n" + tail;
        // Cards keep their letters' case and their commas. CR LF becomes LF, the blank line and
        // leading spaces go, the fr card is replaced, and the GW after EN is not copied.
        QTest::newRow("small letters, commas, CR LF, blanks; nothing after EN")
            << QByteArray("ce\r\n\r\n  gw,1,21,0,-5.1,0,0,5.1,0,0.001\r\nge 0\r\nex 0 1 11 0 1 "
                          "0\r\nfr 0 1 0 0 7 0\r\nen\r\nGW 2 1 0 0 0 0 0 1 0.1\r\n")
            << "ce\ngw,1,21,0,-5.1,0,0,5.1,0,0.001\nge 0\nex 0 1 11 0 1 0\n" + tail;
        // NX and everything after it are left out, so only the first structure runs.
        QTest::newRow("a second structure (NX) is not run")
            << QByteArray("CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGE 0\nEX 0 1 11 0 1 0\nNX\nGW 1 3 0 "
                          "0 0 0 0 1 0.01\nGE 0\nEN\n")
            << "CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGE 0\nEX 0 1 11 0 1 0\n" + tail;
    }
    void impedanceDeck() {
        QFETCH(QByteArray, deck);
        QFETCH(QByteArray, expected);
        // Every row is built with the same sweep, so every expected text ends in the same tail.
        const NecDeck made = NecImpedanceDeck(deck.toStdString(), {14, 14.5, 3});
        QVERIFY2(made.Ok(), made.error.c_str());
        QCOMPARE(Bytes(made.text), expected);
    }

    void impedanceDeckRefused_data() {
        QTest::addColumn<QByteArray>("deck");
        QTest::addColumn<QString>("error");
        // The empty deck below gets this same message, so the check for wires comes before the
        // checks for GE and EX.
        QTest::newRow("no wires") << QByteArray("CE\nGE 0\nEX 0 1 1 0 1 0\nEN\n")
                                  << "the deck has no wires (no GW card or other geometry)";
        QTest::newRow("no GE") << QByteArray("CE\nGW 1 21 0 -5 0 0 5 0 0.001\nEX 0 1 11 0 1 0\n")
                               << "the deck has no GE card ending its geometry";
        QTest::newRow("no source")
            << QByteArray("CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGE 0\nFR 0 1 0 0 14 0\nEN\n")
            << "the deck has no EX card: without a source NEC computes no feed-point impedance";
        // An EX card after EN does not count, so this deck is refused as having no source.
        QTest::newRow("source after EN")
            << QByteArray("CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGE 0\nEN\nEX 0 1 11 0 1 0\n")
            << "the deck has no EX card: without a source NEC computes no feed-point impedance";
        QTest::newRow("empty") << QByteArray()
                               << "the deck has no wires (no GW card or other "
                                  "geometry)";
    }
    void impedanceDeckRefused() {
        QFETCH(QByteArray, deck);
        QFETCH(QString, error);
        const NecDeck made = NecImpedanceDeck(deck.toStdString(), {14, 14.5, 3});
        QVERIFY(!made.Ok());
        // A refused deck carries no text, only its error.
        QVERIFY(made.text.empty());
        QCOMPARE(QString::fromStdString(made.error), error);
    }

    // Printed outputs made here in nec2c's layout, and the impedances each
    // must give: the printed figures, of the first source at each frequency.
    void printedOutput_data() {
        QTest::addColumn<QByteArray>("output");
        // The expected points are flattened into triples: MHz, R, X for each frequency, in order.
        QTest::addColumn<QList<double>>("points"); // MHz, R, X, ...
        QTest::newRow("two frequencies") << kBanner + PrintedFrequency(14, {{68.174, -27.409}}) +
                                                PrintedFrequency(14.1, {{69.5, -20.25}})
                                         << QList<double>{14, 68.174, -27.409, 14.1, 69.5, -20.25};
        // Only the first source's impedance is taken. The 1000 − j2000 row of the second source is
        // ignored.
        QTest::newRow("two sources: the first one's")
            << PrintedFrequency(7.05, {{36.5, 12.5}, {1000, -2000}})
            << QList<double>{7.05, 36.5, 12.5};
        // The FR card gives 14.175 MHz and a step of 0.00175 MHz, so the second point is 14.17675
        // MHz. The printed block only says "1.4177E+01". The expected 14.17675 shows the
        // frequencies are taken from the FR card's fuller figures.
        QTest::newRow("frequencies from the FR card's six digits")
            << "  DATA CARD No:   2 FR   0     2     0     0  1.41750E+01  1.75000E-03  "
               "0.00000E+00\n" +
                   PrintedFrequency(14.175, {{70, 1}}) + PrintedFrequency(14.17675, {{70.5, 2}})
            << QList<double>{14.175, 70, 1, 14.17675, 70.5, 2};
        // Blocks printed 21 then 7 MHz come back as 7 then 21 MHz.
        QTest::newRow("printed out of order: sorted")
            << PrintedFrequency(21, {{90, 300}}) + PrintedFrequency(7, {{12, -700}})
            << QList<double>{7, 12, -700, 21, 90, 300};
        QTest::newRow("CR LF") << (PrintedFrequency(3.6, {{55.25, -3.5}})).replace("\n", "\r\n")
                               << QList<double>{3.6, 55.25, -3.5};
        // "6.8174E+01-2.7409E+01" has no space between R and X. The reader has to split at the
        // minus sign to get 68.174 and −27.409.
        QTest::newRow("a minus sign run into the figure before it")
            << QByteArray("FREQUENCY : 1.4000E+01 MHz\n ANTENNA INPUT PARAMETERS\n  TAG SEG\n"
                          "    1    11  1.0000E+00 0.0000E+00 1.2627E-02 5.0767E-03 "
                          "6.8174E+01-2.7409E+01 1.2627E-02 5.0767E-03 6.3136E-03\n")
            << QList<double>{14, 68.174, -27.409};
        // Other NEC-2 programs write "FREQUENCY=" and "MHZ". Those spellings are read like nec2c's
        // "FREQUENCY :" and "MHz".
        QTest::newRow("FREQUENCY= of other NEC-2 versions")
            << QByteArray("FREQUENCY= 1.4000E+01 MHZ\n ANTENNA INPUT PARAMETERS\n"
                          "    1    11  1.0000E+00 0.0000E+00 1.2627E-02 5.0767E-03 "
                          "7.3000E+01 4.2000E+01 1.2627E-02 5.0767E-03 6.3136E-03\n")
            << QList<double>{14, 73, 42};
    }
    void printedOutput() {
        QFETCH(QByteArray, output);
        QFETCH(QList<double>, points);
        // Read as a measured antenna, by its content whatever its name.
        QCOMPARE(int(MeasuredFormatOf("run.txt", output.toStdString())),
                 int(MeasuredFormat::NecOutput));
        const Measurement m = ReadMeasured(output.toStdString(), "run.txt");
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
        // Comparing sizes first guarantees the loop below indexes only within the expected list.
        QCOMPARE(qsizetype(m.points.size()) * 3, points.size());
        for (std::size_t k = 0; k < m.points.size(); ++k) {
            QCOMPARE(m.points[k].mhz, points[qsizetype(3 * k)]);
            QCOMPARE(m.points[k].r, points[qsizetype(3 * k + 1)]);
            QCOMPARE(m.points[k].x, points[qsizetype(3 * k + 2)]);
        }
    }

    void printedOutputRefused_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("error");
        // Only the banner and nec2c's complaint, no table. The message names the file but no line,
        // and suggests the likely causes.
        QTest::newRow("no impedance table")
            << kBanner + "\n  NO SEGMENT HAS AN ITAG OF 1\n"
            << "run.out: no feed-point impedance in the output (no table of \"ANTENNA INPUT "
               "PARAMETERS\"): is there an EX card, and did the run end?";
        QTest::newRow("impedance before any frequency")
            << QByteArray("ANTENNA INPUT PARAMETERS\n    1 11 1 0 1 0 50 0 1 0 1\n")
            << "run.out, line 2: an antenna input impedance before any frequency";
        // Only 7 figures on the row, where NEC prints 10 or 11.
        QTest::newRow("row cut short")
            << QByteArray("FREQUENCY : 1.4000E+01 MHz\nANTENNA INPUT PARAMETERS\n"
                          "    1 11 1 0 1 0 50\n")
            << "run.out, line 3: the row of the antenna input parameters does not hold the 10 "
               "or 11 figures NEC prints (tag, segment, voltage, current, impedance, "
               "admittance, power)";
        QTest::newRow("the same frequency twice")
            << PrintedFrequency(14, {{50, 0}}) + PrintedFrequency(14, {{51, 0}})
            << "run.out, line 21: the frequency 14 MHz is already on line 9";
    }
    void printedOutputRefused() {
        QFETCH(QByteArray, output);
        QFETCH(QString, error);
        // The format is forced here, so these texts are read as nec2c output even without the
        // banner.
        const Measurement m =
            ReadMeasured(output.toStdString(), "run.out", MeasuredFormat::NecOutput);
        QVERIFY(!m.Ok());
        // A refused output yields no points at all, not the ones read before the fault.
        QVERIFY(m.points.empty());
        QCOMPARE(ErrorText(m), error);
    }

    // A run's output gives the frequencies asked for, each checked against
    // the printed one.
    void run() {
        const QByteArray output = PrintedFrequency(14, {{68, -27}}) +
                                  PrintedFrequency(14.25, {{70, -10}}) +
                                  PrintedFrequency(14.5, {{73, 8}});
        // The sweep {14, 14.5, 3} asks for 14, 14.25 and 14.5 MHz, which are exactly the three
        // printed blocks.
        const Measurement m = ReadNecRun(output.toStdString(), "dipole.nec", {14, 14.5, 3});
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
        QCOMPARE(m.points.size(), std::size_t{3});
        QCOMPARE(m.points[1].mhz, 14.25);
        QCOMPARE(m.points[2].x, 8.0);

        // Asking for 4 points against 3 printed blocks fails on the count, before any frequency is
        // compared.
        QCOMPARE(ErrorText(ReadNecRun(output.toStdString(), "dipole.nec", {14, 14.5, 4})),
                 QString("dipole.nec: nec2c printed 3 impedances where 4 frequencies were "
                         "asked for"));
        QCOMPARE(ErrorText(ReadNecRun(output.toStdString(), "dipole.nec", {14, 15, 3})),
                 QString("dipole.nec, line 21: nec2c computed 14.25 MHz where 14.5 MHz was asked "
                         "for"));
    }

    void failureText() {
        // In this example blank lines, spaces around lines and the CR are removed; the first line
        // "a" does not appear in the expected text.
        QCOMPARE(QString::fromStdString(NecFailureText("a\n\n  b  \nc\r\n\r\n  NO SEGMENT HAS AN "
                                                       "ITAG OF 1\n\n")),
                 QString("b\nc\nNO SEGMENT HAS AN ITAG OF 1"));
        // Empty output gives empty text.
        QCOMPARE(QString::fromStdString(NecFailureText("")), QString());
        // A broken run's stray bytes are shown as "?", never as themselves.
        QCOMPARE(QString::fromStdString(NecFailureText(std::string("ERROR \0\x01 in \x98GW\x7F\n", 17))),
                 QString("ERROR ?? in ?GW?"));
    }

    void mergeRuns() {
        const std::vector<std::vector<MeasuredPoint>> runs = {{{14, 50, 0}, {14.35, 60, 10}},
                                                              {{7, 30, -50}, {14, 99, 99}}};
        // Four points from two runs become three, sorted by frequency. Where both runs have 14
        // MHz, the first run's point is kept.
        const std::vector<MeasuredPoint> merged = MergeRuns(runs);
        QCOMPARE(merged.size(), std::size_t{3});
        QCOMPARE(merged[0].mhz, 7.0);
        QCOMPARE(merged[1].r, 50.0); // the earlier run's point at 14 MHz
        QCOMPARE(merged[2].mhz, 14.35);
    }

    // Segments: at least 21, at most λ/20 long at the highest frequency, odd.
    void doubletSegments_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<int>("segments");
        // 20·L/λ = 20·L·f/299.792458
        QTest::newRow("short: the least") << 10.0 << 14.0 << 21; // 9.34
        // 20·40·30/299.792458 = 80.05, rounded up to 81, which is already odd.
        QTest::newRow("40 m at 30 MHz: 80.05 up, odd") << 40.0 << 30.0 << 81;
        // 20·41·29.7/299.792458 = 81.24, rounded up to 82 and then to the odd 83.
        QTest::newRow("41 m at 29.7 MHz: 81.2 up to 82, odd") << 41.0 << 29.7 << 83;
    }
    void doubletSegments() {
        QFETCH(double, length);
        QFETCH(double, mhz);
        QFETCH(int, segments);
        // The fields are length in m, height in m, wire diameter in mm, ground, and highest MHz,
        // the order the deck tests below show in their CM lines.
        QCOMPARE(DoubletSegments({length, 10, 2, NecGround::FreeSpace, mhz}), segments);
    }

    // The form's doublet over average ground is the deck one writes by hand
    // for a 40 m doublet 12 m up of 2 mm wire for the bands up to 30 MHz.
    void doubletDeck() {
        // The wire runs along y from −L/2 to L/2 at the height, with radius half the diameter in
        // metres (2 mm → 0.001). The fed segment is the middle one, (81 + 1)/2 = 41.
        const Doublet d{40, 12, 2, NecGround::AverageReal, 30};
        QCOMPARE(Bytes(DoubletDeck(d)),
                 QByteArray("CM Centre-fed doublet 40 m long, 12 m high, wire 2 mm, over average "
                            "real ground\n"
                            "CE\n"
                            "GW 1 81 0 -20 12 0 20 12 0.001\n"
                            "GE 1\n"
                            "GN 2 0 0 0 13 0.005\n"
                            "EX 0 1 41 0 1 0\n"
                            "FR 0 1 0 0 30 0\n"
                            "EN\n"));
        // In free space the height does not appear in the CM line and the wire lies at z = 0. GE 0
        // replaces GE 1 and no GN card is written. Here 21 segments put the feed at segment 11.
        QCOMPARE(Bytes(DoubletDeck({20.5, 12, 1.6, NecGround::FreeSpace, 14.35})),
                 QByteArray("CM Centre-fed doublet 20.5 m long, wire 1.6 mm, in free space\n"
                            "CE\n"
                            "GW 1 21 0 -10.25 0 0 10.25 0 0.0008\n"
                            "GE 0\n"
                            "EX 0 1 11 0 1 0\n"
                            "FR 0 1 0 0 14.35 0\n"
                            "EN\n"));
        // Perfect ground is written as GN 1, with no figures after it.
        QVERIFY(DoubletDeck({20, 10, 2, NecGround::Perfect, 14}).find("GE 1\nGN 1\nEX") !=
                std::string::npos);
    }

    void doubletProblems_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<int>("ground");
        QTest::addColumn<QString>("problem");
        QTest::newRow("fine") << 40.0 << 12.0 << 2.0 << int(NecGround::AverageReal) << "";
        QTest::newRow("free space needs no height")
            << 40.0 << 0.0 << 2.0 << int(NecGround::FreeSpace) << "";
        QTest::newRow("no length") << 0.0 << 12.0 << 2.0 << int(NecGround::Perfect)
                                   << "the length must be a number above 0";
        QTest::newRow("no diameter") << 40.0 << 12.0 << 0.0 << int(NecGround::Perfect)
                                     << "the wire diameter must be a number above 0";
        QTest::newRow("on the ground") << 40.0 << 0.0 << 2.0 << int(NecGround::AverageReal)
                                       << "the height must be a number above 0 over ground";
        // 2 m at 30 MHz needs only 4 segments by λ/20, so the floor of 21 applies. Each segment is
        // 2/21 = 0.0952… m, printed with all its digits, too short for a 50 mm wire.
        QTest::newRow("too thick") << 2.0 << 12.0 << 50.0 << int(NecGround::Perfect)
                                   << "the wire is too thick for segments of "
                                      "0.09523809523809523 m";
    }
    void doubletProblems() {
        QFETCH(double, length);
        QFETCH(double, height);
        QFETCH(double, diameter);
        QFETCH(int, ground);
        QFETCH(QString, problem);
        QCOMPARE(QString::fromStdString(
                     DoubletProblem({length, height, diameter, NecGround(ground), 30})),
                 problem);
    }

    // A doublet longer than the form's most segments is refused, saying how
    // many segments it would need: 20·9999 m·29.7 MHz/299.792458 = 19812.2,
    // up to 19813 (odd). Never capped quietly.
    void doubletTooLongForTheForm() {
        // 20·9999·29.7/299.792458 = 19812.2, rounded up to 19813, already odd.
        const Doublet d{9999, 12, 2, NecGround::AverageReal, 29.7};
        QCOMPARE(DoubletSegments(d), 19813);
        const QString problem = QString::fromStdString(DoubletProblem(d));
        QVERIFY2(problem.contains("needs 19813 segments"), qPrintable(problem));
        QVERIFY2(problem.contains("at most 2001"), qPrintable(problem));
        // 2001 segments exactly: 20·L·f/c = 2001 at f = 30 MHz gives L = 999.82 m.
        QCOMPARE(DoubletSegments({999.8, 12, 2, NecGround::FreeSpace, 30}), 2001);
        QCOMPARE(QString::fromStdString(DoubletProblem({999.8, 12, 2, NecGround::FreeSpace, 30})),
                 QString());
        // A length of 1e300 must still yield a problem text and not an accepted deck.
        QVERIFY(!DoubletProblem({1e300, 12, 2, NecGround::FreeSpace, 30}).empty());
    }

    // Where a model of the bands was computed: the bands' ranges, merged where
    // they overlap or touch; the points fall into one run per range, and a
    // stretch counts as computed only inside one range.
    void coveredRanges() {
        // 3.5–3.8 and 3.7–4 overlap, and 4–4.2 touches 4, so the three merge into 3.5–4.2. The
        // one-point 7–7 MHz sweep keeps a range of zero width, and the ranges come out sorted by
        // their low end.
        const NecSweep sweeps[] = {
            {14, 14.35, 201}, {3.5, 3.8, 201}, {3.7, 4, 11}, {4, 4.2, 3}, {7, 7, 1}};
        const std::vector<MhzRange> ranges = CoveredRanges(sweeps);
        QCOMPARE(int(ranges.size()), 3);
        QCOMPARE(ranges[0].low, 3.5);
        QCOMPARE(ranges[0].high, 4.2);
        QCOMPARE(ranges[1].low, 7.0);
        QCOMPARE(ranges[1].high, 7.0);
        QCOMPARE(ranges[2].low, 14.0);
        QCOMPARE(ranges[2].high, 14.35);

        // The last point of a sweep, f0 + (f1 − f0)·(n − 1)/(n − 1), within its range.
        std::vector<MeasuredPoint> points;
        const NecSweep wide{14, 14.35, 201};
        for (double f : {3.5, 3.6, 4.2, 5.0, 7.0})
            points.push_back({f, 50, 0});
        // At(200) must give 14.35 inside the range, not a rounding step above it, or the last
        // point would fall outside every run.
        for (int k = 0; k < wide.count; ++k)
            points.push_back({wide.At(k), 50, 0});
        const std::vector<PointRun> runs = RunsInRanges(points, ranges);
        QCOMPARE(int(runs.size()), 3);
        // Run bounds are first inclusive, last exclusive. Points 0–2 (3.5, 3.6, 4.2) form the
        // first run, index 3 (5 MHz) belongs to no run, index 4 (7 MHz) alone forms the second,
        // and indices 5–205 the third.
        QCOMPARE(int(runs[0].first), 0);
        QCOMPARE(int(runs[0].last), 3); // 5 MHz lies in no range
        QCOMPARE(int(runs[1].first), 4);
        QCOMPARE(int(runs[1].last), 5);
        QCOMPARE(int(runs[2].first), 5);
        QCOMPARE(int(runs[2].last), 206);
        // With no ranges all 206 points form a single run.
        QCOMPARE(int(RunsInRanges(points, {}).size()), 1);
        QCOMPARE(int(RunsInRanges(points, {}).front().last), 206);

        QVERIFY(WithinOneRange(ranges, 3.6, 4.1));
        QVERIFY(WithinOneRange(ranges, 14, 14.35));
        // 4.1 to 7 MHz crosses the gap between two ranges.
        QVERIFY(!WithinOneRange(ranges, 4.1, 7));
        QVERIFY(!WithinOneRange(ranges, 14, 14.36));
        // With no ranges, any stretch counts as computed.
        QVERIFY(WithinOneRange({}, 1, 30));
    }

    // What a deck asks of nec2c, read before it runs. λ/20 at 29.7 MHz is
    // 299.792458/29.7/20 = 0.5047 m; at 14.35 MHz 1.045 m.
    void deckCheck_data() {
        QTest::addColumn<QByteArray>("deck");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("refusal"); // a part of it, or "" for none
        QTest::addColumn<QString>("tooLong"); // a part of it, or "" for none
        QTest::addColumn<qlonglong>("segments");
        QTest::addColumn<bool>("sommerfeld");
        const QByteArray tail = "GE 0\nEX 0 1 11 0 1 0\nFR 0 1 0 0 14 0\nEN\n";
        QTest::newRow("dipole: fine")
            << "CM d\nCE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\n" + tail << 14.35 << ""
            << "" << 21LL << false;
        QTest::newRow("zero length, named with its line")
            << "CE\nGW 1 21 0 0 10 0 0 10 0.001\n" + tail << 14.35
            << "line 2, GW 1 21 0 0 10 0 0 10 0.001: the wire has zero length"
            << "" << 21LL << false;
        QTest::newRow("zero length, commas")
            << "CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGW,2,5,1,1,1,1,1,1,0.001\n" + tail << 14.35
            << "line 3, GW,2,5,1,1,1,1,1,1,0.001: the wire has zero length"
            << "" << 26LL << false;
        // Figures missing from a GW card count as 0, so both ends lie at the origin.
        QTest::newRow("zero length, figures missing read as 0")
            << "CE\nGW 1 21\n" + tail << 14.35 << "line 2, GW 1 21: the wire has zero length"
            << "" << 21LL << false;
        // A GW card with no segments is refused on its own count and adds 0 to the total.
        QTest::newRow("no segments")
            << "CE\nGW 1 0 0 -5 0 0 5 0 0.001\n" + tail << 14.35 << "the wire has no segments"
            << "" << 0LL << false;
        // An arc from 30° to 30° has zero length; its 11 segments still count.
        QTest::newRow("zero length arc") << "CE\nGA 1 11 2 30 30 0.001\n" + tail << 14.35
                                         << "GA 1 11 2 30 30 0.001: the wire has zero length"
                                         << "" << 11LL << false;
        // 40 m in 21 segments: 1.905 m each; 40/0.5047 = 79.25, up to 80.
        QTest::newRow("segments too long at the highest band")
            << QByteArray("CE\nGW 1 21 0 -20 10 0 20 10 0.001\nGE 1\nGN 2 0 0 0 13 0.005\n"
                          "EX 0 1 11 0 1 0\nEN\n")
            << 29.7 << QString()
            << "line 2, GW 1 21 0 -20 10 0 20 10 0.001: segments of 1.905 m, longer than "
               "λ/20 = 0.5047 m at 29.7 MHz (it needs 80 segments)"
            << 21LL << true;
        // GR 2 4 makes 4 copies of the 21 + 11 segments (128), the GM card doubles that to 256,
        // and the GW after them adds 7: 263.
        QTest::newRow("copies counted: GR makes 4, GM one more")
            << "CE\nGW 1 21 0 -5 0 0 5 0 0.001\nGW 2 11 0 -5 1 0 5 1 0.001\nGR 2 4\n"
               "GM 0 1 0 0 0 0 0 5\nGW 9 7 0 -3 9 0 3 9 0.001\n" +
                   tail
            << 14.35 << ""
            << "" << (21LL + 11) * 4 * 2 + 7 << false;
        // A GW after EN, even one of zero length, is neither refused nor counted.
        QTest::newRow("nothing after EN counts")
            << "CE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\n" + tail + "GW 2 5 0 0 0 0 0 0 0.001\n"
            << 14.35 << ""
            << "" << 21LL << false;
    }
    void deckCheck() {
        QFETCH(QByteArray, deck);
        QFETCH(double, mhz);
        QFETCH(QString, refusal);
        QFETCH(QString, tooLong);
        QFETCH(qlonglong, segments);
        QFETCH(bool, sommerfeld);
        // The check sees two sweeps of 201 points each, so it must report 402 frequencies, with
        // the row's mhz as the highest.
        const NecSweep sweeps[] = {{3.5, 3.8, 201}, {mhz - 0.1, mhz, 201}};
        const NecDeckCheck check = CheckNecDeck(deck.toStdString(), sweeps);
        const QString gotRefusal = QString::fromStdString(check.refusal);
        const QString gotLong = QString::fromStdString(check.longSegments);
        // A refusal only needs to contain the expected part, while the long-segment text must
        // match exactly.
        QVERIFY2(refusal.isEmpty() ? gotRefusal.isEmpty() : gotRefusal.contains(refusal),
                 qPrintable(gotRefusal));
        QVERIFY2(tooLong.isEmpty() ? gotLong.isEmpty() : gotLong == tooLong, qPrintable(gotLong));
        QCOMPARE(check.segments, segments);
        QCOMPARE(check.frequencies, 402LL);
        QCOMPARE(check.highestMhz, mhz);
        QCOMPARE(check.sommerfeld, sommerfeld);
        QCOMPARE(check.workUnits, NecWorkUnits(segments, 402, sommerfeld));
    }

    // The work grows with the cube of the segments and in proportion to the
    // frequencies; Sommerfeld ground adds to each frequency.
    void workUnits() {
        // 2·(100³ + 160·100²) = 2·2.6e6 = 5.2e6 units.
        QCOMPARE(NecWorkUnits(100, 2, false), 2 * (1e6 + 160 * 1e4));
        // Sommerfeld ground raises the square term's factor from 160 to 800 and adds 2e7 per
        // frequency.
        QCOMPARE(NecWorkUnits(100, 2, true), 2 * (1e6 + 800 * 1e4 + 2e7));
        // The work scales linearly with frequencies: ten times as many gives ten times the units.
        QCOMPARE(NecWorkUnits(2001, 2010, false) / NecWorkUnits(2001, 201, false), 10.0);
        // Zero segments give zero work, however many frequencies there are.
        QCOMPARE(NecWorkUnits(0, 2010, false), 0.0);
        // The calibration deck is checked with no sweeps at all, and must pass with its known
        // segment count.
        const NecDeckCheck check = CheckNecDeck(NecCalibrationDeck(), std::span<const NecSweep>());
        QVERIFY(check.refusal.empty());
        QCOMPARE(check.segments, qlonglong(kNecCalibrationSegments));
    }

    void durations_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // Under one second still reads as "about a second".
        QTest::newRow("a moment") << 0.2 << "about a second";
        // 40.4 rounds down to 40 seconds.
        QTest::newRow("seconds") << 40.4 << "about 40 seconds";
        QTest::newRow("minutes") << 600.0 << "about 10 minutes";
        // Hours are given to one decimal: 5.6.
        QTest::newRow("hours") << 5.6 * 3600 << "about 5.6 hours";
        QTest::newRow("days") << 10 * 86400.0 << "about 10 days";
        // Both a huge figure and NaN fall into the same open-ended text.
        QTest::newRow("endless") << 1e300 << "longer than anyone can wait";
        QTest::newRow("not a figure") << std::nan("") << "longer than anyone can wait";
    }
    void durations() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(DurationText(seconds)), text);
    }

    // A free-space dipole through nec2c: the impedances read are the ones
    // nec2c prints (picked out of its output here by a plain pattern, not by
    // the reader), at the frequencies asked for; and physics agrees: a thin
    // dipole is resonant a little below the frequency where it is half a
    // wavelength long, and shows about 73 + j42 ohms at that frequency.
    void realRun() {
        const QString nec2c = QStandardPaths::findExecutable("nec2c");
        if (nec2c.isEmpty()) QSKIP("nec2c is not installed (apt-get install nec2c)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // 10.2 m is half a wavelength at c/(2·10.2 m) = 14.6957 MHz.
        const double half = 299.792458 / (2 * 10.2);
        // Nine points from 13.9 MHz up to the half-wave frequency, so the last point lies exactly
        // on it.
        const NecSweep sweep{13.9, half, 9};
        const NecDeck deck = NecImpedanceDeck(kDipoleDeck, sweep);
        QVERIFY2(deck.Ok(), deck.error.c_str());
        QVERIFY(testutil::Put(dir.filePath("in.nec"), Bytes(deck.text)));
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // nec2c runs in the temporary folder with the deck written just above. Its output file is
        // read back after it ends.
        p.start(nec2c, {"-i", dir.filePath("in.nec"), "-o", dir.filePath("out.txt")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray output = testutil::Contents(dir.filePath("out.txt"));

        const Measurement m = ReadNecRun(output.toStdString(), "in.nec", sweep);
        QVERIFY2(m.Ok(), qPrintable(ErrorText(m)));
        QCOMPARE(m.points.size(), std::size_t{9});

        // nec2c's own figures: the 7th and 8th number of the row after each
        // table heading.
        const QRegularExpression row(
            "ANTENNA INPUT "
            "PARAMETERS[^\\n]*\\n[^\\n]*\\n[^\\n]*\\n\\s*(\\S+\\s+){6}(\\S+)\\s+(\\S+)");
        QList<std::pair<double, double>> printed;
        // Latin-1 maps every byte to a character, so the pattern runs over any output bytes.
        for (auto it = row.globalMatch(QString::fromLatin1(output)); it.hasNext();) {
            const auto match = it.next();
            printed.append({match.captured(2).toDouble(), match.captured(3).toDouble()});
        }
        // One captured row per frequency: nine tables for nine points.
        QCOMPARE(printed.size(), 9);
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(m.points[std::size_t(k)].mhz, sweep.At(k));
            QCOMPARE(m.points[std::size_t(k)].r, printed[k].first);
            QCOMPARE(m.points[std::size_t(k)].x, printed[k].second);
        }
        // Resonance inside the sweep: X from capacitive to inductive.
        QVERIFY(m.points.front().x < 0);
        QVERIFY(m.points.back().x > 0);
        const MeasuredPoint &atHalf = m.points.back();
        // At the half-wave point, R must lie within 65–90 Ω and X within 25–55 Ω, brackets around
        // 73 + j42.
        QVERIFY2(atHalf.r > 65 && atHalf.r < 90 && atHalf.x > 25 && atHalf.x < 55,
                 qPrintable(QString("%1 %2").arg(atHalf.r).arg(atHalf.x)));
    }

    // nec2c refuses a deck whose source names no segment: the run ends with
    // its message, which is what the window shows.
    void realRunFails() {
        const QString nec2c = QStandardPaths::findExecutable("nec2c");
        if (nec2c.isEmpty()) QSKIP("nec2c is not installed (apt-get install nec2c)");
        QTemporaryDir dir;
        // EX 0 7 11 names tag 7, while the only wire is tag 1. The single point {14, 14, 1} keeps
        // the run short.
        const NecDeck deck = NecImpedanceDeck(
            "CE\nGW 1 21 0 -5.1 0 0 5.1 0 0.001\nGE 0\nEX 0 7 11 0 1 0\nEN\n", {14, 14, 1});
        QVERIFY(deck.Ok());
        QVERIFY(testutil::Put(dir.filePath("in.nec"), Bytes(deck.text)));
        QProcess p;
        p.start(nec2c, {"-i", dir.filePath("in.nec"), "-o", dir.filePath("out.txt")});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY(p.exitCode() != 0);
        const QByteArray output = testutil::Contents(dir.filePath("out.txt"));
        // On failure, the last 300 bytes of the output are shown.
        QVERIFY2(QString::fromStdString(NecFailureText(output.toStdString()))
                     .contains("NO SEGMENT HAS AN ITAG OF 7"),
                 output.right(300).constData());
        // The failed run's output must not read as a valid measurement.
        QVERIFY(!ReadNecRun(output.toStdString(), "in.nec", {14, 14, 1}).Ok());
    }
};

// A QCoreApplication main, since no test here opens a window.
QTEST_GUILESS_MAIN(Nec)
#include "tst_nec.moc"
