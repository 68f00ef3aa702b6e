// The data-file format: the writer against golden files, the field reader,
// round trips, text encodings, and writing that never leaves half a file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/datafile.h"
#include "coreutil.h"

using testutil::Contents;
using testutil::Golden;
using varnok::FeedlineValues;
using varnok::Global;
using varnok::StateValue;

namespace varnok {
// QCOMPARE finds this overload by argument-dependent lookup and prints it when a comparison of two
// StateValues fails. QTest frees the qstrdup'd buffer with delete[]. A value is printed as empty,
// as quoted text, or as a number shown through BoxText.
char *toString(const StateValue &v) {
    if (v.IsEmpty()) return qstrdup("empty");
    if (v.IsText()) return qstrdup(("text \"" + v.AsText() + "\"").c_str());
    return qstrdup(("number " + v.BoxText()).c_str());
}
} // namespace varnok

// Registering these types lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(std::vector<varnok::StateValue>)
Q_DECLARE_METATYPE(varnok::StateValue)

namespace {

// N and T keep the long tables below readable. E, the default StateValue, is the empty field that
// a missing or absent value reads back as.
StateValue N(double x) {
    return StateValue::Number(x);
}
StateValue T(const char *s) {
    return StateValue::Text(s);
}
const StateValue E; // empty

// The size is passed explicitly so embedded NUL bytes are copied too. QByteArray(const char *)
// would stop at the first NUL. Str below does the same in the other direction.
QByteArray Bytes(const std::string &s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}
std::string Str(const QByteArray &b) {
    return std::string(b.constData(), std::size_t(b.size()));
}

// kFileBandColumns holds pointers to members of Global, one per-band array for each field of a
// band line. Field k goes into column k at index band, so fields may not hold more entries than
// there are columns.
void SetBand(Global &g, int band, const std::vector<StateValue> &fields) {
    for (std::size_t k = 0; k < fields.size(); ++k)
        (g.*varnok::kFileBandColumns[k])[band] = fields[k];
}

// The 67 fields after line 1, in file order.
std::vector<StateValue> Fields(const Global &g) {
    std::vector<StateValue> out;
    for (int band = varnok::kFirstBand; band <= varnok::kLastBand; ++band)
        for (auto column : varnok::kFileBandColumns)
            out.push_back((g.*column)[band]);
    for (auto cell : varnok::kFeedlineCells)
        out.push_back(g.*cell);
    return out;
}

const FeedlineValues kBoxTexts = {T("404.9"), T("36"), T(".91"), T(".152"),
                                  T("30"),    T("1"),  T("1")};

// The examples of the format, one per band: texts, numbers, the zeros of New,
// a mixed line; band 5 holds empty texts and bands 6 to 10 nothing.
Global Examples() {
    Global g;
    SetBand(g, 1, {T("7"), T("503"), T("1233"), T("7.4"), T("987"), T("1656")});
    SetBand(g, 2, {N(7), N(503), N(1233), N(7.4), N(987), N(1656)});
    SetBand(g, 3, {N(0), N(0), N(0), N(0), N(0), N(0)});
    // Band 4 mixes kinds: the text "50" reads back as N(50), and the three trailing empties stay
    // empty.
    SetBand(g, 4, {N(14.2), T("50"), N(-300), E, E, E});
    // Empty texts read back as empty fields, the same as bands 6 to 10, which hold nothing at all.
    SetBand(g, 5, {T(""), T(""), T(""), T(""), T(""), T("")});
    return g;
}

Global Quoted() {
    Global g;
    // Each text here holds a comma, a quote or both, so the writer must quote it. T("\"") is a
    // lone quote. The E between the quoted fields checks that an empty field keeps its place.
    SetBand(g, 1, {T("7,1"), T("50"), T("say \"x\""), T("\""), E, T("a,b\"c")});
    return g;
}

// The folder and everything in it go away when the QTemporaryDir is destroyed, so each test starts
// with an empty folder.
class TempFolder {
  public:
    QString File(const QString &name) const { return dir_.filePath(name); }
    std::filesystem::path Path(const QString &name) const { return File(name).toStdString(); }
    std::filesystem::path Dir() const { return dir_.path().toStdString(); }
    // Hidden and system entries are listed too, so that leftover dot-named temporary files make a
    // comparison fail.
    QStringList Entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

  private:
    QTemporaryDir dir_;
};

// Sets the time a file was last changed two days back.
bool MakeOld(const QString &file) {
    // The first timespec is the access time, and UTIME_OMIT leaves it untouched. The second sets
    // the modification time to now minus 172800 seconds. That lies beyond the one-day age after
    // which stale temporary files are removed.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 2 * 24 * 60 * 60, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0;
}

// The 07777 mask drops the file-type bits and keeps the permission, setuid, setgid and sticky
// bits, so 0640 compares directly.
mode_t Mode(const QString &file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies the rows that the slot
// of the same name without that suffix runs once per row.
class DataFile : public QObject {
    Q_OBJECT

  private slots:
    // --- writing: every example of the format, byte for byte ---

    void writesTheExamples() {
        const QByteArray expected = Golden("examples.dat");
        // The comparison is byte for byte, so any change to blanks, separators or line ends fails
        // against the golden file.
        QCOMPARE(Bytes(varnok::FormatDataFile("Dipole 40 m", kBoxTexts, Examples())), expected);
    }

    void writesTheShortestFile() {
        const QByteArray expected = Golden("empty.dat");
        // The golden file's own length is checked first, so an edited golden file cannot hide a
        // change. An empty description, default line-12 values and an empty Global still give
        // twelve lines.
        QCOMPARE(expected.size(), 146);
        QCOMPARE(Bytes(varnok::FormatDataFile("", {}, Global{})), expected);
    }

    void quotesTextsWithCommasAndQuotes() {
        FeedlineValues line12 = kBoxTexts;
        line12[0] = T("1,5");
        QCOMPARE(Bytes(varnok::FormatDataFile("Say \"hi\", 7,1 MHz", line12, Quoted())),
                 Golden("quoted.dat"));
    }

    // A pasted line end would end the line early and shift every later field;
    // it is written as a blank, so the file keeps its twelve lines.
    void lineEndsInsideTextsBecomeBlanks() {
        Global g;
        SetBand(g, 1, {T("7\r\n"), T("5\n0"), E, E, E, E});
        const std::string bytes = varnok::FormatDataFile("a\nb\rc", kBoxTexts, g);
        // Exactly twelve CR LF pairs means the CR LF inside "7\r\n" added no line. Each CR and
        // each LF became one blank, so the description "a\nb\rc" becomes "a b c" and "5\n0"
        // becomes "5 0".
        QCOMPARE(QByteArray(Bytes(bytes)).count("\r\n"), 12);
        QVERIFY(Bytes(bytes).startsWith("a b c\r\n7   , 5 0, "));
    }

    void writesThroughTheFileToo() {
        TempFolder folder;
        const Global g = Examples();
        // The result carries ok and, on failure, a reason in why. Writing through the file must
        // give the same bytes as FormatDataFile.
        const auto r = varnok::WriteDataFile(folder.Path("x.dat"), "Dipole 40 m", kBoxTexts, g);
        QVERIFY2(r.ok, r.why.c_str());
        QCOMPARE(Contents(folder.File("x.dat")), Golden("examples.dat"));
    }

    void writesNumbersInTheFileForm_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("field");
        // Each row of testutil::kNumberForms gives a name, a double and the exact bytes
        // EncodeField must produce for it.
        for (const testutil::NumberForms &f : testutil::kNumberForms)
            QTest::newRow(f.name) << f.value << QByteArray(f.file);
    }
    void writesNumbersInTheFileForm() {
        QFETCH(double, value);
        QFETCH(QByteArray, field);
        QCOMPARE(Bytes(varnok::EncodeField(N(value))), field);
    }

    // --- reading ---

    void readsTheExamplesBack() {
        Global g;
        varnok::ParseDataFile(Str(Golden("examples.dat")), g);
        QCOMPARE(g.DescText, T("Dipole 40 m"));
        // Text line and number-form line give the same six numbers.
        const std::vector<StateValue> design = {N(7), N(503), N(1233), N(7.4), N(987), N(1656)};
        // Band 1 was written as the texts "7", "503" and so on, and band 2 as numbers. Both read
        // back as the same numbers, because a field that parses as a number becomes a number.
        for (int band : {1, 2}) {
            for (std::size_t k = 0; k < 6; ++k)
                QCOMPARE((g.*varnok::kFileBandColumns[k])[band], design[k]);
        }
        for (auto column : varnok::kFileBandColumns)
            QCOMPARE((g.*column)[3], N(0));
        const std::vector<StateValue> mixed = {N(14.2), N(50), N(-300), E, E, E};
        for (std::size_t k = 0; k < 6; ++k)
            QCOMPARE((g.*varnok::kFileBandColumns[k])[4], mixed[k]);
        for (int band = 5; band <= 10; ++band)
            for (auto column : varnok::kFileBandColumns)
                QCOMPARE((g.*column)[band], E);
        const std::vector<StateValue> feed = {N(404.9), N(36), N(0.91), N(0.152),
                                              N(30),    N(1),  N(1)};
        for (std::size_t k = 0; k < 7; ++k)
            QCOMPARE(g.*varnok::kFeedlineCells[k], feed[k]);
        // The file spells ".91", yet BoxText shows it as "0.91": only the number is kept, not its
        // spelling.
        QCOMPARE(g.FeedVF.BoxText(), std::string("0.91")); // a box shows 0.91, not .91
    }

    void readsQuotedTextsWhole() {
        Global g;
        varnok::ParseDataFile(Str(Golden("quoted.dat")), g);
        QCOMPARE(g.DescText, T("Say \"hi\", 7,1 MHz"));
        // Quoted fields stay texts even when they look numeric. The unquoted 50 becomes N(50), and
        // the empty fifth field stays empty.
        const std::vector<StateValue> band1 = {T("7,1"), N(50), T("say \"x\""),
                                               T("\""),  E,     T("a,b\"c")};
        for (std::size_t k = 0; k < 6; ++k)
            QCOMPARE((g.*varnok::kFileBandColumns[k])[1], band1[k]);
        // Nothing shifted: band 2 is empty and line 12 is where it belongs.
        QCOMPARE(g.BandFrq[2], E);
        QCOMPARE(g.FeedZ0, T("1,5"));
        QCOMPARE(g.FeedLength, N(36));
        QCOMPARE(g.CurBand, N(1));
    }

    void readsFields_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("description");
        QTest::addColumn<std::vector<StateValue>>("fields"); // the first fields after line 1

        QTest::newRow("blanks around fields skipped")
            << QByteArray("d\r\n   7   ,   503  \r\n") << "d" << std::vector{N(7), N(503)};
        QTest::newRow("two separators in a row: empty")
            << QByteArray("d\r\n7,,9\r\n") << "d" << std::vector{N(7), E, N(9)};
        // A line break ends a field just as a comma does, so an empty line is one empty field.
        QTest::newRow("a line with nothing on it: one empty field")
            << QByteArray("d\r\n\r\n7\r\n") << "d" << std::vector{E, N(7)};
        // The whole trimmed field decides its kind. "1e" and "7 MHz" stay texts, while "+7", "7."
        // and "1e3" are numbers.
        QTest::newRow("text or number by the whole field")
            << QByteArray("d\r\nabc, .91, -.5, 1e3, 1e, +7, 7., 7 MHz\r\n") << "d"
            << std::vector{T("abc"), N(0.91), N(-0.5), N(1000), T("1e"), N(7), N(7), T("7 MHz")};
        QTest::newRow("tabs count as blanks")
            << QByteArray("d\r\n\t7\t,\t503 \t\r\n") << "d" << std::vector{N(7), N(503)};
        QTest::newRow("LF line ends")
            << QByteArray("d\n7 , 503\n1\n") << "d" << std::vector{N(7), N(503), N(1)};
        QTest::newRow("CR line ends")
            << QByteArray("d\r7 , 503\r1\r") << "d" << std::vector{N(7), N(503), N(1)};
        // With no final line end, the field after 8 is missing and reads as empty.
        QTest::newRow("no line end at the end")
            << QByteArray("d\r\n7, 8") << "d" << std::vector{N(7), N(8), E};
        QTest::newRow("quoted: comma inside")
            << QByteArray("d\r\n\"7,1\" , 503\r\n") << "d" << std::vector{T("7,1"), N(503)};
        QTest::newRow("quoted: doubled quote") << QByteArray("d\r\n \"a \"\"b\"\"\" , 5\r\n") << "d"
                                               << std::vector{T("a \"b\""), N(5)};
        QTest::newRow("quoted number stays text")
            << QByteArray("d\r\n\"7\", 5\r\n") << "d" << std::vector{T("7"), N(5)};
        QTest::newRow("quoted empty text")
            << QByteArray("d\r\n\"\", 5\r\n") << "d" << std::vector{T(""), N(5)};
        // A quote that does not open a well-formed quoted field, such as one never closed or
        // followed by more text, is kept as an ordinary character of the text.
        QTest::newRow("older file: text begins with a quote")
            << QByteArray("d\r\n\"abc, 5\r\n") << "d" << std::vector{T("\"abc"), N(5)};
        QTest::newRow("older file: text after the closing quote")
            << QByteArray("d\r\n\"ab\"c, 5\r\n") << "d" << std::vector{T("\"ab\"c"), N(5)};
        QTest::newRow("older file: quote inside")
            << QByteArray("d\r\nab\"c, 5\r\n") << "d" << std::vector{T("ab\"c"), N(5)};
        QTest::newRow("line 1 whole, commas and blanks kept")
            << QByteArray(" a, \"b\" \r\n7\r\n") << " a, \"b\" " << std::vector{N(7)};
        QTest::newRow("empty line 1") << QByteArray("\r\n7\r\n") << "" << std::vector{N(7)};
    }
    void readsFields() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, description);
        QFETCH(std::vector<StateValue>, fields);
        Global g;
        varnok::ParseDataFile(Str(bytes), g);
        QCOMPARE(g.DescText, StateValue::Text(description.toStdString()));
        // Fields returns every field, so only a prefix of size fields.size() is compared.
        const std::vector<StateValue> read = Fields(g);
        for (std::size_t k = 0; k < fields.size(); ++k)
            QCOMPARE(read[k], fields[k]);
    }

    void shortFileLeavesMissingFieldsEmpty() {
        // The Global starts full, with FeedZ0 and CurBand also set. Every field after the first
        // two must end up empty, which shows the parser clears what the file lacks rather than
        // keeping older values.
        Global g = Examples();
        g.FeedZ0 = T("300");
        g.CurBand = N(4);
        varnok::ParseDataFile("Short\r\n7 , 503\r\n", g);
        const std::vector<StateValue> read = Fields(g);
        QCOMPARE(read[0], N(7));
        QCOMPARE(read[1], N(503));
        for (std::size_t k = 2; k < read.size(); ++k)
            QCOMPARE(read[k], E);
    }

    void fieldsAfterTheLastAreNotRead() {
        Global g;
        QByteArray bytes = Golden("examples.dat");
        bytes += "extra, 99\r\n";
        varnok::ParseDataFile(Str(bytes), g);
        QCOMPARE(g.CurBand, N(1));
    }

    // --- text beyond 7-bit ASCII ---

    void readsUtf8AndLatin1_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 sequences are decoded as UTF-8, and any other byte is taken as one Latin-1
        // character. The "mixed" row shows that the choice is made sequence by sequence, not once
        // for the whole file.
        QTest::newRow("UTF-8") << QByteArray("f\xC3\xBCr 40 m \xCE\xA9")
                               << QString::fromUtf8("für 40 m Ω");
        QTest::newRow("Latin-1") << QByteArray("f\xFCr 40 m \xB0")
                                 << QString::fromUtf8("für 40 m °");
        QTest::newRow("mixed") << QByteArray("\xC3\xBC und \xFC") << QString::fromUtf8("ü und ü");
        // A cut-off, overlong or surrogate sequence is not UTF-8, so each of its bytes becomes its
        // own Latin-1 character, as the expected texts show.
        QTest::newRow("truncated sequence")
            << QByteArray("\xE2\x82") << QString::fromUtf8("â\u0082");
        QTest::newRow("overlong form is no UTF-8")
            << QByteArray("\xC0\xAF") << QString::fromUtf8("À¯");
        QTest::newRow("four-byte UTF-8")
            << QByteArray("\xF0\x9F\x93\xA1") << QString::fromUtf8("📡");
        QTest::newRow("surrogate is no UTF-8")
            << QByteArray("\xED\xA0\x80") << QString::fromUtf8("\u00ED\u00A0\u0080");
    }
    void readsUtf8AndLatin1() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Global g;
        // The same bytes are used as the description and as band 1's first field, followed by ",
        // 5". BandLdR[1] reading 5 shows the decoding did not swallow the separator.
        varnok::ParseDataFile(Str(bytes + "\r\n" + bytes + ", 5\r\n"), g);
        QCOMPARE(QString::fromStdString(g.DescText.AsText()), text);
        QCOMPARE(QString::fromStdString(g.BandFrq[1].AsText()), text);
        QCOMPARE(g.BandLdR[1], N(5));
    }

    void writesUtf8() {
        Global g;
        g.BandFrq[1] = T("f\xC3\xBCr");
        const QByteArray bytes = Bytes(varnok::FormatDataFile("\xCE\xA9 antenna", {}, g));
        // UTF-8 input is written back unchanged, with no conversion to Latin-1.
        QVERIFY(bytes.startsWith("\xCE\xA9 antenna\r\nf\xC3\xBCr , "));
    }

    // --- round trips ---

    void roundTripKeepsKinds() {
        Global g;
        // The texts here do not look like numbers, so they survive the round trip as texts. A text
        // such as "7" would come back as a number, which numericTextReadsBackAsNumber covers.
        SetBand(g, 1, {T("abc"), T("7,1"), T("say \"x\""), T("a,b\"c"), T("f\xC3\xBCr"), E});
        // 1e20, 1.5e-16, the 15-digit number below and -300 must come back exactly equal, so the
        // number form must keep enough digits.
        SetBand(g, 2, {N(7), N(0.91), N(-0.5), N(14.2), N(1e20), N(1.5e-16)});
        SetBand(g, 10, {N(123456789012345), E, T("x y"), N(-300), E, N(0)});
        g.FeedZ0 = N(404.9);
        g.FeedLength = T("36 ft");
        g.PlotColor = N(3);
        g.DescText = T("Test, \"quoted\"");
        Global read;
        // FeedlineOf builds the line-12 values from the Global itself, so FeedZ0, FeedLength and
        // PlotColor make the round trip along with the bands.
        varnok::ParseDataFile(varnok::FormatDataFile(g.DescText.AsText(), varnok::FeedlineOf(g), g),
                              read);
        QCOMPARE(read.DescText, g.DescText);
        const std::vector<StateValue> before = Fields(g), after = Fields(read);
        for (std::size_t k = 0; k < before.size(); ++k)
            QCOMPARE(after[k], before[k]);
    }

    void numericTextReadsBackAsNumber() {
        // A text that is a decimal number comes back as a number, so the second
        // writing adds the number form's blanks; from then on nothing changes.
        auto rewrite = [](const std::string &bytes) {
            Global read;
            varnok::ParseDataFile(bytes, read);
            return varnok::FormatDataFile("d", varnok::FeedlineOf(read), read);
        };
        const std::string first = varnok::FormatDataFile("d", kBoxTexts, Examples());
        const std::string second = rewrite(first);
        // The first writing spells band 1's texts bare, as "7 , 503, 1233". After one read they
        // are numbers, and the number form pads them with blanks, as in " 7  ,  503 ".
        QVERIFY(first.find("\r\n7 , 503, 1233") != std::string::npos);
        QVERIFY(second.find("\r\n 7  ,  503 ,  1233 ") != std::string::npos);
        QVERIFY(second.find("\r\n 404.9 ,  36 ,  .91 ,") != std::string::npos);
        // A third writing equals the second, so repeated loads and saves stop changing the file
        // after the first pass.
        QCOMPARE(rewrite(second), second);
    }

    // --- content: what would be lost, whatever the kinds ---

    // One cell of band 4 or of line 12 written two ways: the same content when
    // both read back alike from a file.
    void contentComparesWhatReadsBack_data() {
        // Cells 6 to 12 index line12 as cell - 6. So 11 and 12 are its last two entries, and 7 is
        // the ".91" entry.
        QTest::addColumn<int>("cell"); // 0..5: band 4's fields; 6..12: line 12's
        QTest::addColumn<StateValue>("before");
        QTest::addColumn<StateValue>("after");
        QTest::addColumn<bool>("same");
        QTest::newRow("number 7, text 7") << 0 << N(7) << T("7") << true;
        QTest::newRow("text .91, number 0.91") << 7 << T(".91") << N(0.91) << true;
        QTest::newRow("blanks around a number") << 1 << T(" 50 ") << N(50) << true;
        QTest::newRow("another number") << 0 << N(7) << N(7.1) << false;
        // Empty and 0 differ because they read back differently. Empty and empty text are the same
        // because both read back as empty.
        QTest::newRow("empty, 0") << 2 << E << N(0) << false;
        QTest::newRow("empty, empty text") << 2 << E << T("") << true;
        // "404,9" holds a comma and stays text, so it is not the number 404.9.
        QTest::newRow("text with a comma, number") << 6 << T("404,9") << N(404.9) << false;
        QTest::newRow("text, other text") << 8 << T("36 ft") << T("36 m") << false;
        // Changing the last two line-12 cells from "1" to "2" or "7" leaves the content equal, so
        // DataContent does not count those two cells.
        QTest::newRow("colour number") << 11 << T("1") << T("2") << true;
        QTest::newRow("band number") << 12 << T("1") << T("7") << true;
    }
    void contentComparesWhatReadsBack() {
        QFETCH(int, cell);
        QFETCH(StateValue, before);
        QFETCH(StateValue, after);
        QFETCH(bool, same);
        auto content = [cell](const StateValue &v) {
            // Every call starts from the same examples and the box texts and changes just one
            // cell, so any difference comes from that cell alone.
            Global g = Examples();
            FeedlineValues line12 = kBoxTexts;
            if (cell < 6)
                (g.*varnok::kFileBandColumns[std::size_t(cell)])[4] = v;
            else
                line12[std::size_t(cell - 6)] = v;
            return varnok::DataContent("Dipole", line12, g);
        };
        QCOMPARE(content(before) == content(after), same);
    }

    void contentOfTheDescription() {
        const Global g = Examples();
        const std::string dipole = varnok::DataContent("Dipole", kBoxTexts, g);
        // Equal inputs give equal content, while a changed or empty description gives different
        // content.
        QCOMPARE(varnok::DataContent("Dipole", kBoxTexts, g), dipole);
        QVERIFY(varnok::DataContent("Dipole 2", kBoxTexts, g) != dipole);
        QVERIFY(varnok::DataContent("", kBoxTexts, g) != dipole);
    }

    // --- files: atomic writing, read-only targets, failures ---

    void readOnlyTargetIsLeftWhole() {
        // The folder stays writable, so only the file's own mode marks the target as read-only.
        TempFolder folder;
        const QString file = folder.File("dipole.dat");
        QVERIFY(testutil::Put(file, "old contents\r\n"));
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto r =
            varnok::WriteDataFile(folder.Path("dipole.dat"), "new", kBoxTexts, Examples());
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdString(r.why), QString("the file is read-only"));
        QCOMPARE(Contents(file), QByteArray("old contents\r\n"));
        // A failed write must not leave a temporary file beside the target.
        QCOMPARE(folder.Entries(), QStringList{"dipole.dat"}); // no temporary file left
    }

    void missingFolderFails() {
        TempFolder folder;
        // Two missing folder levels still give the plain message, and nothing is created in the
        // folder.
        const auto r = varnok::WriteDataFile(folder.Path("no/such/x.dat"), "d", {}, Global{});
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdString(r.why), QString("the folder does not exist"));
        QCOMPARE(folder.Entries(), QStringList{});
    }

    void folderAsTargetFails() {
        TempFolder folder;
        // A folder in the target's place is neither replaced nor written into.
        QVERIFY(QDir().mkdir(folder.File("x.dat")));
        const auto r = varnok::WriteDataFile(folder.Path("x.dat"), "d", {}, Global{});
        QVERIFY(!r.ok);
        QVERIFY(QFileInfo(folder.File("x.dat")).isDir());
    }

    void keepsThePermissionBitsOfTheOldFile() {
        TempFolder folder;
        const QString file = folder.File("x.dat");
        QVERIFY(testutil::Put(file, "old"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
        // Replacing an existing file keeps its 0640 mode rather than applying the umask afresh.
        // The 146 bytes show the content was replaced.
        QVERIFY(varnok::WriteDataFile(folder.Path("x.dat"), "", {}, Global{}).ok);
        QCOMPARE(Mode(file), mode_t(0640));
        QCOMPARE(Contents(file).size(), 146);
    }

    void newFileFollowsTheUmask_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // A new file gets 0666 minus the mask: 0666 & ~022 is 0644, and 0666 & ~077 is 0600.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("077") << 077 << 0600;
    }
    void newFileFollowsTheUmask() {
        QFETCH(int, mask);
        QFETCH(int, mode);
        TempFolder folder;
        const mode_t old = ::umask(mode_t(mask));
        // The umask is restored before any check, because a failing QVERIFY returns from the slot
        // and would otherwise leave the process mask changed.
        const bool ok = varnok::WriteDataFile(folder.Path("x.dat"), "d", {}, Global{}).ok;
        ::umask(old);
        QVERIFY(ok);
        QCOMPARE(Mode(folder.File("x.dat")), mode_t(mode));
    }

    void replacesTheFileWhoseNameDiffersInCase() {
        TempFolder folder;
        QVERIFY(testutil::Put(folder.File("DIPOLE.DAT"), "old"));
        // An existing file that differs only in case is written in place, keeping its spelling,
        // rather than a second file being created beside it.
        QVERIFY(varnok::WriteDataFile(folder.Path("dipole.dat"), "", {}, Global{}).ok);
        QCOMPARE(folder.Entries(), QStringList{"DIPOLE.DAT"});
        QCOMPARE(Contents(folder.File("DIPOLE.DAT")).size(), 146);
    }

    void lastStateSpellingsNameTheStartUpFile_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Last.dat") << "Last.dat";
        QTest::newRow("LAST.DAT") << "LAST.DAT";
        QTest::newRow("last.dat") << "last.dat";
    }
    void lastStateSpellingsNameTheStartUpFile() {
        QFETCH(QString, name);
        TempFolder folder;
        // Two spellings side by side, as a case-sensitive file system allows.
        QVERIFY(testutil::Put(folder.File("last.dat"), "read at start-up"));
        QVERIFY(testutil::Put(folder.File("LAST.DAT"), "stale"));
        const auto path = varnok::DataFilePath(name.toStdString(), folder.Dir());
        QCOMPARE(QString::fromStdString(path.string()), folder.File("last.dat"));
    }

    void readFailuresLeaveTheStateAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << "gone.dat"
                                 << "the file does not exist";
        QTest::newRow("a folder") << "folder.dat"
                                  << "it is a folder, not a file";
    }
    void readFailuresLeaveTheStateAlone() {
        QFETCH(QString, name);
        QFETCH(QString, why);
        TempFolder folder;
        QVERIFY(QDir().mkdir(folder.File("folder.dat")));
        Global g = Examples();
        const auto r = varnok::ReadDataFile(folder.Path(name), g);
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdString(r.why), why);
        // Global's operator== compares the whole state, so a failed read must not have touched any
        // field.
        QVERIFY(g == Examples());
    }

    // --- what counts as a data file ---

    void recognisesDataFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        // An empty why means NotADataFile accepts the bytes and ReadDataFile succeeds.
        QTest::addColumn<QString>("why"); // empty: taken as a data file
        const QByteArray examples = Golden("examples.dat");
        QTest::newRow("written by the program") << examples << "";
        QTest::newRow("shortest written") << Golden("empty.dat") << "";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("two lines, no line end") << QByteArray("d\r\n7, 8") << "";
        // Blank lines, including one holding only blanks or a tab, do not count toward the twelve.
        QTest::newRow("blank lines after line 12") << examples + "\r\n  \r\n\t\r\n\n\r"
                                                   << "";
        // The 24 LFs become "x\n" twelve times, which is exactly twelve lines.
        QTest::newRow("twelve lines, LF") << QByteArray(12 * 2, '\n').replace("\n\n", "x\n") << "";
        QTest::newRow("twelve lines, CR")
            << QByteArray("a\rb\rc\rd\re\rf\rg\rh\ri\rj\rk\rl\r") << "";
        QTest::newRow("Latin-1 text") << QByteArray("f\xFCr 40 m\r\n7 , 503\r\n") << "";
        // kMostDataFileBytes - 2 bytes plus CR LF is exactly the limit and is accepted. One byte
        // more is refused.
        QTest::newRow("exactly 64 KiB") << QByteArray(varnok::kMostDataFileBytes - 2, 'D') + "\r\n"
                                        << "";
        QTest::newRow("one byte more") << QByteArray(varnok::kMostDataFileBytes + 1, 'D')
                                       << "it is not a data file (it is larger than 64 KiB)";
        // The length 17 is given so the embedded NUL and everything after it are kept.
        QTest::newRow("a NUL byte") << QByteArray("Dipole\r\n7\0, 503\r\n", 17)
                                    << "it is not a data file (it holds binary data)";
        QTest::newRow("a 13th line") << examples + "extra, 99\r\n"
                                     << "it is not a data file (it has more than 12 lines)";
        // LF CR is two line ends, as the reader takes it.
        QTest::newRow("LF CR ends two lines")
            << QByteArray("1\n\r3\n\r5\n\r7\n\r9\n\r11\n\r13")
            << "it is not a data file (it has more than 12 lines)";
        QTest::newRow("text of 300 lines") << testutil::TextOfLines(300, 7992)
                                           << "it is not a data file (it has more than 12 lines)";
        QTest::newRow("binary garbage")
            << testutil::Garbage(4096) << "it is not a data file (it holds binary data)";
    }
    void recognisesDataFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        QCOMPARE(QString::fromStdString(varnok::NotADataFile(Str(bytes))), why);

        // The reader refuses what is no data file and leaves the state alone.
        TempFolder folder;
        QVERIFY(testutil::Put(folder.File("x.dat"), bytes));
        Global g = Examples();
        // The reader applies the same test as NotADataFile: it agrees on ok and on the message,
        // and on refusal it leaves the state as it was.
        const auto r = varnok::ReadDataFile(folder.Path("x.dat"), g);
        QCOMPARE(r.ok, why.isEmpty());
        if (!r.ok) {
            QCOMPARE(QString::fromStdString(r.why), why);
            QVERIFY(g == Examples());
        }
        // Reading never changes the file on disk, whether it is accepted or refused.
        QCOMPARE(Contents(folder.File("x.dat")), bytes);
    }

    void writesNulAsABlank() {
        Global g;
        // The NUL becomes a blank on writing, so the written file passes NotADataFile's binary
        // check.
        g.BandFrq[1] = StateValue::Text(std::string("7\0MHz", 5));
        const std::string bytes = varnok::FormatDataFile(std::string("a\0b", 3), kBoxTexts, g);
        QVERIFY(Bytes(bytes).startsWith("a b\r\n7 MHz , "));
        QCOMPARE(varnok::NotADataFile(bytes), std::string());
    }

    void writesNoFileLargerThanTheReaderTakes() {
        TempFolder folder;
        QVERIFY(testutil::Put(folder.File("x.dat"), Golden("examples.dat")));
        Global g;
        // This single field alone exceeds kMostDataFileBytes, so the formatted file would be
        // refused by the reader. The write fails and the old golden contents stay.
        g.BandFrq[1] = StateValue::Text(std::string(varnok::kMostDataFileBytes, 'x'));
        const auto r = varnok::WriteDataFile(folder.Path("x.dat"), "d", kBoxTexts, g);
        QVERIFY(!r.ok);
        QVERIFY2(r.why.find("64 KiB") != std::string::npos, r.why.c_str());
        QCOMPARE(Contents(folder.File("x.dat")), Golden("examples.dat"));
    }

    // --- names and places ---

    // The temporary file beside the target must fit the system's limit of 255
    // bytes for a name, whatever the target's name.
    void longestNamesSaveAndReadBack_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("248 bytes") << 248;
        QTest::newRow("255 bytes") << 255;
    }
    void longestNamesSaveAndReadBack() {
        QFETCH(int, length);
        TempFolder folder;
        // ".dat" is four bytes, so the whole name is exactly length bytes long.
        const QString name = QString(length - 4, 'a') + ".dat";
        QVERIFY(testutil::Put(folder.File(name), "old\r\n"));
        auto r = varnok::WriteDataFile(folder.Path(name), "Long name", kBoxTexts, Examples());
        QVERIFY2(r.ok, r.why.c_str());
        // Found in another spelling, too.
        Global read;
        // The upper-case spelling finds the lower-case file, and the single entry left shows no
        // temporary file remains after the save.
        r = varnok::ReadDataFile(folder.Path(name.toUpper()), read);
        QVERIFY2(r.ok, r.why.c_str());
        QCOMPARE(read.DescText, T("Long name"));
        QCOMPARE(folder.Entries(), QStringList{name});
    }

    // Killed writers leave their temporary files; a later write into the
    // folder removes those older than a day and nothing else.
    void staleTemporaryFilesAreRemoved() {
        TempFolder folder;
        // A name is removed only when it is ".vk" followed by exactly six letters or digits, it is
        // an old regular file, and it is no larger than kMostDataFileBytes.
        const QStringList old = {".vkAb12Cd", ".vkzzzzzz"};
        // Each kept name breaks one condition: it is fresh, has five or seven characters after
        // ".vk", holds a '-', has a capital V, uses another prefix, lacks the leading dot, or is
        // too big.
        const QStringList kept = {".vkFresh1", ".vkAb12C",      ".vkAb12Cde", ".vkAb-2Cd",
                                  ".Vkabcdef", ".x.dat.Ab12Cd", "vkAb12Cd",   ".vkBigBig"};
        for (const QString &name : old + kept)
            QVERIFY(testutil::Put(folder.File(name), "half a data file"));
        // .vkBigBig is written a second time to make it larger than the reader's limit. It is aged
        // afterwards, in the loop below.
        QVERIFY(testutil::Put(folder.File(".vkBigBig"),
                              QByteArray(varnok::kMostDataFileBytes + 1, 'x')));
        QVERIFY(QDir().mkdir(folder.File(".vkFolder")));
        // Every entry except .vkFresh1 is aged, so only age keeps .vkFresh1 and only the other
        // rules keep the rest.
        for (const QString &name : old + kept + QStringList{".vkFolder"})
            if (name != ".vkFresh1") QVERIFY(MakeOld(folder.File(name)));

        QVERIFY(varnok::WriteDataFile(folder.Path("x.dat"), "d", {}, Global{}).ok);
        QStringList expected = kept + QStringList{".vkFolder", "x.dat"};
        expected.sort();
        QStringList entries = folder.Entries();
        entries.sort();
        QCOMPARE(entries, expected);
    }

    // A link stays a link: the file it points to is written, also when that
    // file does not exist yet.
    void writesThroughSymbolicLinks_data() {
        QTest::addColumn<QString>("target"); // what last.dat points to
        QTest::addColumn<bool>("exists");
        QTest::newRow("to a file") << "real.dat" << true;
        QTest::newRow("dangling") << "real.dat" << false;
        QTest::newRow("dangling, into a folder") << "sub/real.dat" << false;
        QTest::newRow("dangling, by absolute path") << "/ABS/sub/real.dat" << false;
        QTest::newRow("dangling, through a second link") << "second.dat" << false;
    }
    void writesThroughSymbolicLinks() {
        QFETCH(QString, target);
        QFETCH(bool, exists);
        TempFolder folder;
        QVERIFY(QDir().mkdir(folder.File("sub")));
        // The "/ABS" prefix is replaced by the temporary folder's path, so that row's link is
        // absolute.
        target.replace("/ABS", folder.File(""));
        // This makes a chain: last.dat points to second.dat, which points to sub/real.dat, which
        // does not exist.
        if (target == "second.dat") QVERIFY(QFile::link("sub/real.dat", folder.File("second.dat")));
        if (exists) QVERIFY(testutil::Put(folder.File(target), "old\r\n"));
        QVERIFY(::symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(folder.File("last.dat")).constData()) == 0);
        // Writing through the upper-case spelling must still find last.dat and follow the link
        // instead of replacing it.
        const auto r = varnok::WriteDataFile(folder.Path("LAST.DAT"), "", {}, Global{});
        QVERIFY2(r.ok, r.why.c_str());
        QVERIFY(QFileInfo(folder.File("last.dat")).isSymLink());
        QCOMPARE(Contents(folder.File("last.dat")), Golden("empty.dat"));
    }

    void danglingLinkIntoNoFolderSaysWhere() {
        TempFolder folder;
        QVERIFY(QFile::link("gone/real.dat", folder.File("last.dat")));
        const auto r = varnok::WriteDataFile(folder.Path("last.dat"), "d", {}, Global{});
        QVERIFY(!r.ok);
        // The message names the link's target resolved against the link's own folder, not the
        // relative text stored in the link.
        QCOMPARE(QString::fromStdString(r.why), "it is a link to \"" +
                                                    folder.File("gone/real.dat") +
                                                    "\", whose folder does not exist");
        QVERIFY(QFileInfo(folder.File("last.dat")).isSymLink());
        QCOMPARE(folder.Entries(), QStringList{"last.dat"});
    }

    void readsAFileWhoseNameDiffersInCase() {
        TempFolder folder;
        // The golden file is copied under a differently cased name, and the lower-case name given
        // to ReadDataFile must still find it.
        QFile::copy(QStringLiteral(VARNOK_SOURCE_DIR "/tests/golden/examples.dat"),
                    folder.File("Dipole.DAT"));
        Global g;
        QVERIFY(varnok::ReadDataFile(folder.Path("dipole.dat"), g).ok);
        QCOMPARE(g.DescText, T("Dipole 40 m"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs the slots. The moc include is needed
// because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(DataFile)
#include "tst_datafile.moc"
