// The cable chooser of the Feedlines menu, through the real window: opened by
// its menu entry, a line picked by the filter or the keys, Use filling the
// main window's feedline boxes; the user's own line file, broken rows and
// table files that are no tables; the frequency rule and rounding of Use.
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTreeWidget>

#include <sys/stat.h>

#include "core/linetable.h"
#include "core/numtext.h"
#include "lines/chooser.h"
#include "lines/fill.h"
#include "lines/tablefiles.h"
#include "testutil.h"

using namespace varnok;
using namespace testutil;

namespace {

// Reads a file from the source tree's data folder, found through VARNOK_SOURCE_DIR. A failed open
// stops the whole run with qFatal instead of failing one test, so a caller either gets the bytes
// or never returns.
QByteArray SourceFile(const QString &name) {
    QFile f(QString(VARNOK_SOURCE_DIR) + "/data/" + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read data/%s", qPrintable(name));
    return f.readAll();
}

// The shipped table as the core reads it: the reference for the figures Use writes.
const Feedline &ShippedLine(const char *name) {
    // Both locals are static: the file is read and parsed on the first call only, and every later
    // lookup shares them. The bytes stay alive as long as the table, so the string_view given to
    // the parser never points at freed storage.
    static const QByteArray bytes = SourceFile(kLineTableFile);
    static const LineTable table =
        ParseLineTable(std::string_view(bytes.constData(), bytes.size()), kLineTableFile);
    // FindLine hands back a pointer that is null when no line has that name. A name from a test
    // row that matches no line aborts the run here, so the tolerance check in useFills never
    // compares against nothing.
    const Feedline *line = FindLine(table, name);
    if (!line) qFatal("no line named %s", name);
    return *line;
}

// A user's line file: line 2 the header, line 3 a good line (loss given at 10
// and 50 MHz only, no fit), line 4 a broken row (VF above 1), line 5 good.
const QByteArray kUserFile = "# my own lines\n"
                             "Line | Group | Z0 | VF | 10 | 50 | k1 | k2 | K0 | Source\n"
                             "My ladder line | parallel | 450 | 0.95 | 0.05 | 0.12 | | | | "
                             "measured at the club\n"
                             "Broken coax | coax | 50 | 1.2 | 1 | 2 | | | | typo in VF\n"
                             "Club hardline | coax | 50 | 0.88 | 0.18 | 0.4 | | | | club's "
                             "data sheet\n";

} // namespace

// Runs the cable chooser through the real main window. init gives each test slot a fresh Folder
// and an empty message list. cleanup takes down the window, then the folder, then the block on the
// built-in data, so every slot starts with no tables unless it Puts them itself.
class Chooser : public QObject {
    Q_OBJECT

    std::unique_ptr<Folder> folder_;
    // Built by Start, one window per test slot; cleanup resets it before the folder is removed.
    std::unique_ptr<VARNOK> w_;
    // Filled by the ShowMessage callback that Start installs and cleared by init, so each size
    // check counts only the current slot's messages.
    QStringList messages_; // every modal message, "title: text"

    // Set only by Start(false). While it lives, the program's own copy of the shipped table cannot
    // be reached. whereTheLinesComeFrom resets it early so the built-in copy can be found again.
    std::unique_ptr<WithoutBuiltInData> noCopies_;

    // The main window in the test's folder, with the shipped table there
    // unless told otherwise; then the program's own copy is taken away too,
    // so that the shipped lines are nowhere.
    VARNOK &Start(bool shippedTable = true) {
        // With shippedTable false, the && skips the copy, so the working folder holds no shipped
        // table and keeps whatever the test made there, such as a FIFO.
        if (shippedTable && !Put(kLineTableFile, SourceFile(kLineTableFile)))
            qFatal("cannot copy the feedline table");
        if (!shippedTable) noCopies_ = std::make_unique<WithoutBuiltInData>();
        // Any earlier window in the same slot is destroyed by this assignment before the new one
        // takes its place.
        w_ = std::make_unique<VARNOK>();
        // Replaces the window's message display with a recorder: each message lands in messages_
        // as "title: text" and the test goes on without a box to dismiss.
        w_->ShowMessage = [this](const QString &title, const QString &text) {
            messages_ << title + ": " + text;
        };
        w_->show();
        // Runs the events queued while showing, so the window has settled before the test types
        // into it.
        QCoreApplication::sendPostedEvents();
        return *w_;
    }

    // Looks only at direct children. It returns null until the menu entry has built the chooser,
    // which builtOnFirstUseFromTheFeedlinesMenu relies on.
    FeedlineChooser *Shown() const {
        return w_->findChild<FeedlineChooser *>("FeedlineChooser", Qt::FindDirectChildrenOnly);
    }

    // Opens the chooser through the menu entry, as a user does. A missing or hidden chooser aborts
    // the run, so callers never get a null pointer.
    FeedlineChooser *Open() {
        Choose(w_.get(), "mnuChooseFeedline");
        FeedlineChooser *chooser = Shown();
        if (!chooser || !chooser->isVisible()) qFatal("the chooser did not open");
        return chooser;
    }

    static QTreeWidget *List(FeedlineChooser *c) {
        return c->findChild<QTreeWidget *>("FeedlineList");
    }

    // The names of the lines the list shows, heading by heading: "Coax: a", ...
    static QStringList ShownLines(FeedlineChooser *c) {
        // Headings never appear on their own, only as "heading: line". A hidden heading hides all
        // its lines even when the children are not hidden themselves. With everything hidden the
        // list is empty.
        QStringList names;
        QTreeWidget *list = List(c);
        for (int h = 0; h < list->topLevelItemCount(); ++h) {
            const QTreeWidgetItem *heading = list->topLevelItem(h);
            for (int i = 0; i < heading->childCount(); ++i)
                if (!heading->isHidden() && !heading->child(i)->isHidden())
                    names << heading->text(0) + ": " + heading->child(i)->text(0);
        }
        return names;
    }

    static QString ChosenName(FeedlineChooser *c) {
        return c->Chosen() ? QString::fromStdString(c->Chosen()->name) : QString("<none>");
    }

    // The band boxes and the calculator frequency, typed in the main window.
    void TypeFrequencies(const QString &frq, const QString &frqEnd, const QString &frq1) {
        // An empty string leaves a box empty. The tests use that to mean "no band" or "no
        // calculator frequency".
        Type(w_.get(), "FRQ", frq);
        Type(w_.get(), "FRQEND", frqEnd);
        Type(w_.get(), "FRQ1", frq1);
    }

    // Finds the row whose first column holds the band name. Column 2 is dB/100 ft and column 3 is
    // dB/100 m. A missing row comes back as a marker string, so the comparison fails with the band
    // named.
    QString LossCell(FeedlineChooser *c, const char *band, int column) {
        auto *losses = c->findChild<QTableWidget *>("FeedlineLosses");
        for (int r = 0; r < losses->rowCount(); ++r)
            if (losses->item(r, 0)->text() == band) return losses->item(r, column)->text();
        return "<no row " + QString(band) + ">";
    }

    // Reads "<hidden>" for a label that is not visible, so a test can tell a hidden label from an
    // empty one. A label missing altogether aborts the run.
    QString Label(FeedlineChooser *c, const char *name) {
        auto *label = c->findChild<QLabel *>(name);
        if (!label) qFatal("no label %s", name);
        return label->isVisible() ? label->text() : QString("<hidden>");
    }

    // Entered once for the whole class in initTestCase, not per slot.
    SettingsSandbox config_;

  private slots:
    void initTestCase() {
        // Use remembers the chosen line in the settings: a folder of this
        // test, never the user's.
        config_.Enter();
    }
    void init() {
        messages_.clear();
        folder_ = std::make_unique<Folder>();
    }
    // The window goes first, so it never outlives the folder it was started in.
    void cleanup() {
        w_.reset();
        folder_.reset();
        noCopies_.reset();
    }

    // --- the frequency of the loss figure, and its rounding ---

    void lossFrequency_data() {
        // ChooseLossFrequency picks, in this order: the middle of the band when both ends are
        // above 0; the band's start when only the start is; FRQ1 when it is above 0; otherwise 14
        // MHz. For example, 7.3 and 7.0 give 7.15 whichever end comes first.
        QTest::addColumn<double>("frq");
        QTest::addColumn<double>("frqEnd");
        QTest::addColumn<double>("frq1");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<int>("from");
        // The enum values are stored as ints because the data column is declared int;
        // lossFrequency casts the result back the same way to compare.
        const int band = int(LossFrom::Band), start = int(LossFrom::BandStart),
                  calc = int(LossFrom::Calculator), none = int(LossFrom::Default);
        QTest::newRow("band: its middle") << 14.0 << 14.35 << 3.6 << 14.175 << band;
        QTest::newRow("band given high to low") << 7.3 << 7.0 << 0.0 << 7.15 << band;
        QTest::newRow("band without end: its start") << 7.0 << 0.0 << 3.6 << 7.0 << start;
        QTest::newRow("end below 0: the start") << 7.0 << -7.3 << 0.0 << 7.0 << start;
        QTest::newRow("no band: calculator") << 0.0 << 14.35 << 3.6 << 3.6 << calc;
        QTest::newRow("start below 0: calculator") << -14.0 << 14.35 << 3.6 << 3.6 << calc;
        QTest::newRow("neither: 20 m") << 0.0 << 0.0 << 0.0 << 14.0 << none;
        // A negative calculator frequency counts as none, so it falls through to the 14 MHz
        // default.
        QTest::newRow("calculator below 0: 20 m") << 0.0 << 0.0 << -3.6 << 14.0 << none;
        // Adding first would overflow to infinity.
        QTest::newRow("largest doubles") << 1.5e308 << 1.7e308 << 0.0 << 1.6e308 << band;
    }
    // QCOMPARE on doubles is fuzzy, so a middle such as 14.175 matches despite binary rounding.
    // The source of the frequency is checked as well as the number.
    void lossFrequency() {
        QFETCH(double, frq);
        QFETCH(double, frqEnd);
        QFETCH(double, frq1);
        QFETCH(double, mhz);
        QFETCH(int, from);
        const LossFrequency f = ChooseLossFrequency(frq, frqEnd, frq1);
        QCOMPARE(f.mhz, mhz);
        QCOMPARE(int(f.from), from);
    }

    // Rounds to a count of significant digits, not decimal places. 0.019672907 kept to three
    // digits gives 0.0197. 0.09996 rounds up past the decade to 0.1, and 12345 becomes 12300, with
    // the dropped digits shown as zeros.
    void roundSignificant_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("shown"); // in box form
        QTest::newRow("below 1") << 0.46303169880023815 << 3 << "0.463";
        QTest::newRow("below 0.1 keeps three digits") << 0.019672907484295 << 3 << "0.0197";
        QTest::newRow("half rounds away from 0") << 0.2345 << 3 << "0.235";
        QTest::newRow("rounds up to the next decade") << 0.09996 << 3 << "0.1";
        QTest::newRow("above 1") << 12.345 << 3 << "12.3";
        QTest::newRow("whole, fewer digits than kept") << 32.0 << 3 << "32";
        QTest::newRow("above 1000: trailing zeros") << 12345.0 << 3 << "12300";
        QTest::newRow("negative") << -0.46303 << 3 << "-0.463";
        QTest::newRow("zero") << 0.0 << 3 << "0";
        // The smallest subnormal comes back unrounded and is shown in full in box form.
        QTest::newRow("smallest subnormal: left as it is")
            << 4.9e-324 << 3 << "4.94065645841247E-324";
    }
    void roundSignificant() {
        QFETCH(double, x);
        QFETCH(int, digits);
        QFETCH(QString, shown);
        // The result is compared as BoxForm text, the way the boxes show numbers, so trailing
        // zeros and exponent form are part of the check.
        QCOMPARE(QString::fromStdString(BoxForm(RoundSignificant(x, digits))), shown);
    }

    // --- the window and its menu entry ---

    void builtOnFirstUseFromTheFeedlinesMenu() {
        // Before the menu entry is chosen there is no chooser child at all.
        VARNOK &w = Start();
        QVERIFY(!Shown());
        auto *menu = w.findChild<QMenu *>("mnuFeedlines");
        QVERIFY(menu);
        auto *entry = w.findChild<QAction *>("mnuChooseFeedline");
        QVERIFY(entry);
        QVERIFY(menu->actions().contains(entry));
        // The & marks the menu mnemonic, so the visible caption lacks it.
        QCOMPARE(entry->text(), QString("&Choose feedline..."));

        FeedlineChooser *chooser = Open();
        // A separate top-level window, yet parented to the main window, which ties it to
        // closingTheMainWindowClosesTheChooser.
        QVERIFY(chooser->isWindow());
        QCOMPARE(chooser->parentWidget(), static_cast<QWidget *>(&w));
        QCOMPARE(messages_, QStringList());
        QCOMPARE(Label(chooser, "FeedlineNotice"), QString("<hidden>"));
        // Both groups, every shipped line; the first line is chosen.
        const QStringList lines = ShownLines(chooser);
        // 21 is the number of lines in the shipped data/Feedlines.txt; other tests count against
        // the same figure.
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.first(),
                 QString("Coax: RG-58/U, solid PE, solid centre (Belden 8240 class)"));
        QCOMPARE(lines.last(), QString("Parallel lines: Open wire, #14 copper at 6\" spacing"));
        QCOMPARE(ChosenName(chooser),
                 QString("RG-58/U, solid PE, solid centre (Belden 8240 class)"));
        // Choosing the entry again shows the same window.
        Choose(&w, "mnuChooseFeedline");
        // The same pointer means the second choice of the entry reuses the chooser rather than
        // building another.
        QCOMPARE(Shown(), chooser);
    }

    void feedlineTextsNameTheMenuEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Coax") << "Linedata.txt";
        QTest::newRow("Parallel") << "LinedataP.txt";
        QTest::newRow("Basic information") << "Helpplot.txt";
    }
    // The & is stripped so the caption reads as plain text. Each named help file must contain
    // "Feedlines, " followed by that caption.
    void feedlineTextsNameTheMenuEntry() {
        QFETCH(QString, text);
        VARNOK &w = Start();
        QString caption = w.findChild<QAction *>("mnuChooseFeedline")->text();
        caption.remove('&');
        QVERIFY2(QString::fromLatin1(SourceFile(text)).contains("Feedlines, " + caption),
                 qPrintable(caption));
    }

    // --- Use ---

    void useFills_data() {
        // Each row's filter must leave exactly one line. The lower-case "lmr-400" row shows that
        // the match ignores case.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("line"); // the one the filter leaves
        QTest::addColumn<QString>("frq");
        QTest::addColumn<QString>("frqEnd");
        QTest::addColumn<QString>("frq1");
        QTest::addColumn<QString>("z0");
        QTest::addColumn<QString>("vf");
        QTest::addColumn<QString>("loss"); // log-log between the table's figures, by hand
        QTest::addColumn<QString>("lossMhz");
        // clang-format off
        QTest::newRow("LMR-400, band 14 to 14.35: its middle")
            << "LMR-400" << "LMR-400 class" << "14" << "14.35" << "" << "50" << "0.85" << "0.463" << "14.175";
        QTest::newRow("LMR-400, no band, FRQ1 3.6")
            << "lmr-400" << "LMR-400 class" << "" << "" << "3.6" << "50" << "0.85" << "0.233" << "3.6";
        QTest::newRow("LMR-400, neither: 14 MHz, the table's own figure")
            << "LMR-400" << "LMR-400 class" << "" << "" << "" << "50" << "0.85" << "0.46" << "14";
        QTest::newRow("LMR-400, band without end: its start")
            << "LMR-400" << "LMR-400 class" << "7" << "" << "3.6" << "50" << "0.85" << "0.33" << "7";
        QTest::newRow("#18 solid window line, 160 m: nearly flat")
            << "window 18 solid" << "Window line, #18 solid copper-clad steel (measured; sold as \"450 ohm\")"
            << "1.8" << "2" << "" << "400" << "0.902" << "0.251" << "1.9";
        QTest::newRow("RG-213 on 15 m")
            << "RG-213" << "RG-213/U (Belden 8267 class)" << "21" << "21.45" << "" << "50" << "0.66" << "0.775" << "21.225";
        // clang-format on
    }
    void useFills() {
        QFETCH(QString, filter);
        QFETCH(QString, line);
        QFETCH(QString, frq);
        QFETCH(QString, frqEnd);
        QFETCH(QString, frq1);
        QFETCH(QString, z0);
        QFETCH(QString, vf);
        QFETCH(QString, loss);
        QFETCH(QString, lossMhz);

        VARNOK &w = Start();
        // The design values come first, so Use overwrites filled boxes and the checks can show
        // which boxes it left alone.
        TypeDesignValues(&w);
        TypeFrequencies(frq, frqEnd, frq1);
        // Read before Use, so the later checks prove Use changed none of these.
        const QString band = Text(&w, "BAND"), desc = Text(&w, "DESC"), length = Text(&w, "LENGTH");

        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", filter);
        // With one line left, that line is the chosen one, so Use acts on the row's line.
        QCOMPARE(ShownLines(chooser).size(), 1);
        QCOMPARE(ChosenName(chooser), line);
        Press(chooser, "FeedlineUse");

        QCOMPARE(Text(&w, "Z0"), z0);
        QCOMPARE(Text(&w, "VF"), vf);
        QCOMPARE(Text(&w, "LOSS"), loss);
        QCOMPARE(Text(&w, "FRLOSS"), lossMhz);
        // Within 2 % of the table's own figure there.
        const double table = LossAt(ShippedLine(qPrintable(line)), lossMhz.toDouble()).dbPer100Ft;
        QVERIFY2(std::fabs(loss.toDouble() / table - 1) <= 0.02,
                 qPrintable(QString::number(table)));
        // An empty status line means Use reported no error.
        QCOMPARE(w.StatusText(), QString());
        QVERIFY2(Label(chooser, "FeedlineFill").startsWith("Filled in ZR " + z0),
                 qPrintable(Label(chooser, "FeedlineFill")));

        // Nothing else changed; the state follows, so going back to the main
        // window keeps the figures (its activation refills the boxes).
        QCOMPARE(Text(&w, "FRQ"), frq);
        QCOMPARE(Text(&w, "FRQEND"), frqEnd);
        QCOMPARE(Text(&w, "FRQ1"), frq1);
        QCOMPARE(Text(&w, "LENGTH"), length);
        const QPointer<FeedlineChooser> closing(chooser);
        // Esc on the list closes the chooser. The QPointer turns null if the chooser was deleted,
        // so the check accepts either a deleted or a hidden window.
        QTest::keyClick(List(chooser), Qt::Key_Escape);
        // Runs the queued events from closing before the check.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!closing || !closing->isVisible());
        // Activation refills the boxes from the window's state, so the values below survive only
        // if Use wrote that state and not just the box text.
        w.Form_Activate();
        QCOMPARE(Text(&w, "Z0"), z0);
        QCOMPARE(Text(&w, "VF"), vf);
        QCOMPARE(Text(&w, "LOSS"), loss);
        QCOMPARE(Text(&w, "FRLOSS"), lossMhz);
        QCOMPARE(Text(&w, "BAND"), band);
        QCOMPARE(Text(&w, "DESC"), desc);
        // The project fields read the same as the boxes, confirming Use stored all four figures in
        // the state.
        QCOMPARE(QString::fromStdString(w.Project().FeedLoss.BoxText()), loss);
        QCOMPARE(QString::fromStdString(w.Project().FeedLossFrq.BoxText()), lossMhz);
        QCOMPARE(QString::fromStdString(w.Project().FeedZ0.BoxText()), z0);
        QCOMPARE(QString::fromStdString(w.Project().FeedVF.BoxText()), vf);
    }

    // The preview under the list is recomputed from the main window's boxes each time the menu
    // entry is chosen again, even while the chooser is already open.
    void previewFollowsTheBandShown() {
        VARNOK &w = Start();
        TypeFrequencies("14", "14.35", "");
        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", "LMR-400");
        QCOMPARE(Label(chooser, "FeedlineFill"),
                 QString("Use fills in ZR 50, VF 0.85, DB/100 0.463 @ 14.175 MHz: the loss at the "
                         "middle of the band shown."));
        // The user empties the band in the main window and chooses the menu
        // entry again.
        TypeFrequencies("", "", "3.6");
        Choose(&w, "mnuChooseFeedline");
        QCOMPARE(Shown(), chooser);
        QCOMPARE(Label(chooser, "FeedlineFill"),
                 QString("Use fills in ZR 50, VF 0.85, DB/100 0.233 @ 3.6 MHz: the loss at the "
                         "calculator frequency."));
        TypeFrequencies("", "", "");
        Choose(&w, "mnuChooseFeedline");
        QCOMPARE(Label(chooser, "FeedlineFill"),
                 QString("Use fills in ZR 50, VF 0.85, DB/100 0.46 @ 14 MHz: the loss at 20 m, as "
                         "the window shows no band or calculator frequency."));
    }

    void noLossFigureThereWritesNothing() {
        // Steep figures carried on to an absurd frequency overflow.
        QVERIFY(Put(kUserLineTableFile, "Line | Group | Z0 | VF | 10 | 50 | k1 | k2 | K0 | Source\n"
                                        "Steep | coax | 75 | 0.8 | 0.01 | 5 | | | | test\n"));
        VARNOK &w = Start();
        TypeDesignValues(&w);
        TypeFrequencies("1e300", "1e300", "");
        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", "steep");
        QVERIFY2(Label(chooser, "FeedlineFill").startsWith("No loss figure"),
                 qPrintable(Label(chooser, "FeedlineFill")));
        Press(chooser, "FeedlineUse");
        // Use refuses and says so in the status line. The feedline boxes keep the values
        // TypeDesignValues typed, since Use wrote none of them.
        QCOMPARE(w.StatusText(), QString("No result: the line loss is out of range"));
        QCOMPARE(Text(&w, "Z0"), QString("404.9"));
        QCOMPARE(Text(&w, "VF"), QString(".91"));
        QCOMPARE(Text(&w, "LOSS"), QString(".152"));
        QCOMPARE(Text(&w, "FRLOSS"), QString("30"));
    }

    // --- what the window shows ---

    void figuresOfTheChosenLine() {
        Start();
        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", "LMR-400");
        QCOMPARE(Label(chooser, "FeedlineName"), QString("LMR-400 class"));
        // Figures for the chosen line, above the per-band loss table.
        QCOMPARE(Label(chooser, "FeedlineFigures"), QString("ZR 50 ohms, VF 0.85"));
        // dB/100 ft and dB/100 m (/ 0.3048), figures by hand; the table spans
        // 1.8 to 440 MHz, so none is extrapolated.
        const char *rows[][3] = {{"160 m", "0.16", "0.525"}, {"30 m", "0.393", "1.29"},
                                 {"20 m", "0.46", "1.51"},   {"17 m", "0.527", "1.73"},
                                 {"12 m", "0.616", "2.02"},  {"6 m", "0.88", "2.89"}};
        // Column 3 is column 2 divided by 0.3048, e.g. 0.16 / 0.3048 = 0.525 for 160 m.
        for (const auto &row : rows) {
            QCOMPARE(LossCell(chooser, row[0], 2), QString(row[1]));
            QCOMPARE(LossCell(chooser, row[0], 3), QString(row[2]));
        }
        // Hidden because every band lies inside the table's span.
        QCOMPARE(Label(chooser, "FeedlineExtrapolated"), QString("<hidden>"));
        QCOMPARE(Label(chooser, "FeedlineSource"),
                 QString("Source: maker's loss equation (Feedlines.txt, line 69)"));
        const QString typical = Label(chooser, "FeedlineTypical");
        QVERIFY(typical.contains("typical for new, dry line"));
        QVERIFY(typical.contains("maker's data sheet for your cable beats them"));
    }

    void extrapolatedFiguresAreMarked() {
        // The user file alone adds the ladder line; its broken fourth row also raises a message,
        // which this test ignores.
        QVERIFY(Put(kUserLineTableFile, kUserFile));
        Start();
        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", "ladder");
        // Given at 10 and 50 MHz only, no fit: below 10 MHz the 10-50 MHz
        // log-log line carried on (by hand: 0.05 * (f / 10)^(ln 2.4 / ln 5)).
        QCOMPARE(LossCell(chooser, "160 m", 2), QString("0.0197 *"));
        // 0.0645 is the unrounded 0.01967 / 0.3048; dividing the rounded 0.0197 would give 0.0646.
        QCOMPARE(LossCell(chooser, "160 m", 3), QString("0.0645 *"));
        QCOMPARE(LossCell(chooser, "40 m", 2), QString("0.0412 *"));
        // 30 m lies between the given 10 and 50 MHz figures, so it is interpolated and carries no
        // mark.
        QCOMPARE(LossCell(chooser, "30 m", 2), QString("0.0503"));
        QCOMPARE(LossCell(chooser, "6 m", 2), QString("0.12"));
        QVERIFY2(Label(chooser, "FeedlineExtrapolated").contains("nearest two figures carried on"),
                 qPrintable(Label(chooser, "FeedlineExtrapolated")));
        QCOMPARE(Label(chooser, "FeedlineSource"),
                 QString("Source: measured at the club (Feedlines-user.txt, line 3)"));
    }

    // The filter splits into words and keeps lines whose text, with the group name, holds every
    // word in any case; "open parallel" matches through the group.
    void filter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("words in any order, any case")
            << "18 WINDOW"
            << QStringList{
                   "Parallel lines: Window line, #18 solid copper-clad steel (measured; sold as "
                   "\"450 ohm\")",
                   "Parallel lines: Window line, #18 stranded copper-clad steel (measured)",
                   "Parallel lines: Window line, #18, wet (measured with a wetting agent)"};
        QTest::newRow("a group's name")
            << "open parallel"
            << QStringList{"Parallel lines: Open wire, #12 copper at 6\" spacing",
                           "Parallel lines: Open wire, #14 copper at 6\" spacing"};
        QTest::newRow("a wire size")
            << "20 awg" << QStringList{"Parallel lines: 300 ohm twin lead, 20 AWG"};
        QTest::newRow("nothing") << "RG-999" << QStringList{};
    }
    // Use is enabled exactly when at least one line is shown, and the first shown line becomes the
    // chosen one.
    void filter() {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        Start();
        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", filter);
        QCOMPARE(ShownLines(chooser), shown);
        auto *use = chooser->findChild<QPushButton *>("FeedlineUse");
        QCOMPARE(use->isEnabled(), !shown.isEmpty());
        if (shown.isEmpty()) {
            QVERIFY(!chooser->Chosen());
            QCOMPARE(Label(chooser, "FeedlineName"), QString("No line matches the filter."));
        } else {
            QCOMPARE("Parallel lines: " + ChosenName(chooser), shown.first());
        }
        // Emptied, the filter shows every line and keeps the line chosen.
        const QString chosen = ChosenName(chooser);
        // Emptying the filter shows all 21 lines again without moving the choice back to the
        // first.
        Type(chooser, "FeedlineFilter", "");
        QCOMPARE(ShownLines(chooser).size(), 21);
        if (!shown.isEmpty()) QCOMPARE(ChosenName(chooser), chosen);
    }

    // --- keyboard ---

    void keys() {
        // The band of 3.5 to 3.8 MHz puts the loss figure at its middle, 3.65 MHz, for every Use
        // in this test.
        VARNOK &w = Start();
        TypeFrequencies("3.5", "3.8", "");
        FeedlineChooser *chooser = Open();
        QLineEdit *filter = Box(chooser, "FeedlineFilter");
        QTreeWidget *list = List(chooser);
        QCOMPARE(ChosenName(chooser),
                 QString("RG-58/U, solid PE, solid centre (Belden 8240 class)"));
        // Up at the top stays on the first line; the heading is passed over.
        QTest::keyClick(filter, Qt::Key_Up);
        QCOMPARE(ChosenName(chooser),
                 QString("RG-58/U, solid PE, solid centre (Belden 8240 class)"));
        // The filter box hands Down to the list, and keeps its text.
        Type(chooser, "FeedlineFilter", "LMR");
        // Down in the filter box moves the choice in the list while the focus-independent filter
        // text stays.
        QTest::keyClick(filter, Qt::Key_Down);
        QCOMPARE(ChosenName(chooser), QString("LMR-400 class"));
        QCOMPARE(filter->text(), QString("LMR"));
        Type(chooser, "FeedlineFilter", "");
        // From the last coax line down into the parallel lines and back.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(ChosenName(chooser), QString("Open wire, #14 copper at 6\" spacing"));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(ChosenName(chooser),
                 QString("RG-58/U, solid PE, solid centre (Belden 8240 class)"));
        // Headings are skipped, so 13 Downs from the first coax line cross into the parallel
        // lines.
        for (int i = 0; i < 13; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(ChosenName(chooser), QString("300 ohm twin lead, 20 AWG"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(ChosenName(chooser), QString("7/8\" foam hardline (LDF5-50A class)"));
        // Left, which would fold a heading in a tree, leaves the choice where it is.
        QTest::keyClick(list, Qt::Key_Left);
        QCOMPARE(ChosenName(chooser), QString("7/8\" foam hardline (LDF5-50A class)"));
        // Enter in the list uses: 7/8" hardline at 3.65 MHz, by hand
        // 0.066 * (3.65 / 3.5)^(ln(0.093 / 0.066) / ln 2) = 0.0674.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(Text(&w, "Z0"), QString("50"));
        QCOMPARE(Text(&w, "VF"), QString("0.89"));
        QCOMPARE(Text(&w, "LOSS"), QString("0.0674"));
        QCOMPARE(Text(&w, "FRLOSS"), QString("3.65"));
        // Enter in the filter box uses too.
        Type(chooser, "FeedlineFilter", "RG-8X");
        // The keypad Enter, sent with KeypadModifier, uses the line just as Return does.
        QTest::keyClick(filter, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(Text(&w, "Z0"), QString("50"));
        QCOMPARE(Text(&w, "VF"), QString("0.82"));
        // RG-8X at the same 3.65 MHz; the frequency box keeps 3.65, so only the three boxes that
        // change are checked.
        QCOMPARE(Text(&w, "LOSS"), QString("0.562")); // 0.55 * (3.65 / 3.5)^(ln(.78/.55)/ln 2)
        // Use leaves the chooser open, so the user can try another line.
        QVERIFY(chooser->isVisible());
        // Esc closes, from the filter box too.
        QTest::keyClick(filter, Qt::Key_Escape);
        // Runs only the pending deletions, so a chooser removed with deleteLater is gone and
        // Shown() may then be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Shown() || !Shown()->isVisible());
        // The next opening is a new window with the tables read anew.
        QVERIFY(Put(kUserLineTableFile, kUserFile));
        FeedlineChooser *again = Open();
        QVERIFY(ShownLines(again).contains("Parallel lines: My ladder line"));
        QCOMPARE(messages_.size(), 1);
    }

    // --- the user's own lines and files that are not tables ---

    void userLinesWithBrokenRows_data() {
        // Rows appended after kUserFile; the second row's group "twin" is not coax or parallel.
        QTest::addColumn<QByteArray>("more"); // rows after those of kUserFile
        QTest::addColumn<QStringList>("named");
        const QString vf =
            "Feedlines-user.txt, line 4: VF must be above 0 and at most 1 (it reads \"1.2\")";
        QTest::newRow("one broken row") << QByteArray() << QStringList{vf};
        QTest::newRow("two: one message names both")
            << QByteArray("Bad group | twin | 300 | 0.8 | 0.1 | 0.2 | | | | typo\n")
            << QStringList{vf, "Feedlines-user.txt, line 6: the group must be coax or parallel "
                               "(it reads \"twin\")"};
    }
    void userLinesWithBrokenRows() {
        QFETCH(QByteArray, more);
        QFETCH(QStringList, named);
        QVERIFY(Put(kUserLineTableFile, kUserFile + more));
        VARNOK &w = Start();
        TypeFrequencies("14", "14.35", "");
        FeedlineChooser *chooser = Open();
        // All broken rows of the file are reported together in one message, each on its own line.
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith("Choose feedline: "), qPrintable(messages_[0]));
        for (const QString &row : named)
            QVERIFY2(messages_[0].contains("\n" + row), qPrintable(messages_[0]));
        // One ", line " per named row means the message names no row beyond the broken ones.
        QCOMPARE(messages_[0].count(", line "), named.size());
        // The good rows on both sides of it are there, beside the shipped lines.
        const QStringList lines = ShownLines(chooser);
        // 23 is the 21 shipped lines plus the two good user rows; the broken rows are left out,
        // not the whole file.
        QCOMPARE(lines.size(), 23);
        QVERIFY(lines.contains("Coax: Club hardline"));
        QVERIFY(lines.contains("Parallel lines: My ladder line"));
        QVERIFY(!lines.contains("Coax: Broken coax"));

        Type(chooser, "FeedlineFilter", "ladder");
        Press(chooser, "FeedlineUse");
        QCOMPARE(Text(&w, "Z0"), QString("450"));
        QCOMPARE(Text(&w, "VF"), QString("0.95"));
        // 14.175 MHz, the middle of 14 to 14.35, is 1.4175 times the first figure's 10 MHz,
        // carried on from the 10 and 50 MHz figures.
        QCOMPARE(Text(&w, "LOSS"), QString("0.0604")); // 0.05 * 1.4175^(ln 2.4 / ln 5), by hand
        QCOMPARE(Text(&w, "FRLOSS"), QString("14.175"));
        // Shown again, the same window says nothing more.
        Choose(&w, "mnuChooseFeedline");
        // Choosing the entry on an open chooser does not read the files again, so no second
        // message.
        QCOMPARE(messages_.size(), 1);
    }

    void userLineTakesThePlaceOfAShippedOne() {
        // The user's name differs from the shipped "LMR-400 class" only in case. The test expects
        // it to replace that line rather than sit beside it, and to raise no message.
        QVERIFY(Put(kUserLineTableFile,
                    "Line | Group | Z0 | VF | 10 | 100 | k1 | k2 | K0 | Source\n"
                    "lmr-400 CLASS | coax | 50 | 0.84 | 0.4 | 1.4 | | | | "
                    "my reel, measured\n"));
        VARNOK &w = Start();
        // No band end, so the loss frequency is the start, 10 MHz, where the user gave 0.4 exactly
        // and nothing is interpolated.
        TypeFrequencies("10", "", "");
        FeedlineChooser *chooser = Open();
        Type(chooser, "FeedlineFilter", "LMR-400");
        QCOMPARE(ShownLines(chooser), QStringList("Coax: lmr-400 CLASS"));
        QCOMPARE(messages_, QStringList());
        Press(chooser, "FeedlineUse");
        QCOMPARE(Text(&w, "VF"), QString("0.84"));
        QCOMPARE(Text(&w, "LOSS"), QString("0.4"));
        QCOMPARE(Text(&w, "FRLOSS"), QString("10"));
    }

    // The file rows use the two table names as relative paths inside the test's folder.
    void tableFilesThatAreNoTables_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("user file a FIFO") << kUserLineTableFile << "fifo"
                                          << "is not a regular file";
        QTest::newRow("user file a folder") << kUserLineTableFile << "folder"
                                            << "is not a regular file";
        QTest::newRow("user file too large") << kUserLineTableFile << "large"
                                             << "is larger than 1024 KB";
        QTest::newRow("shipped file a FIFO") << kLineTableFile << "fifo"
                                             << "is not a regular file";
        QTest::newRow("shipped file missing") << kLineTableFile << "missing"
                                              << "is missing from the working folder";
    }
    void tableFilesThatAreNoTables() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const bool shipped = file == kLineTableFile;
        if (shipped) QVERIFY(Put(kUserLineTableFile, kUserFile));
        // mkfifo creates a named pipe at the relative path; 0 is its success return.
        if (kind == "fifo") QCOMPARE(mkfifo(qPrintable(file), 0600), 0);
        if (kind == "folder") QVERIFY(QDir().mkdir(file));
        if (kind == "large") {
            // Each comment row is 101 bytes. Writing kLargestLineTableFile / 100 + 1 of them gives
            // more than kLargestLineTableFile bytes, so the file just passes the size limit with
            // only comment rows in it.
            const QByteArray comment = "# " + QByteArray(98, 'x') + "\n";
            QVERIFY(Put(file, comment.repeated(kLargestLineTableFile / 100 + 1)));
        }
        // For the shipped cases nothing is copied and the built-in copy is blocked, so the FIFO or
        // absence made above is all the program finds.
        Start(!shipped);
        FeedlineChooser *chooser = Open();
        if (shipped) {
            // Said in the window; only the user's lines are listed.
            QVERIFY2(Label(chooser, "FeedlineNotice").startsWith("Feedlines.txt") &&
                         Label(chooser, "FeedlineNotice").contains(why) &&
                         Label(chooser, "FeedlineNotice").endsWith("only your own lines."),
                     qPrintable(Label(chooser, "FeedlineNotice")));
            QCOMPARE(ShownLines(chooser),
                     QStringList({"Coax: Club hardline", "Parallel lines: My ladder line"}));
            // The one message comes from the broken row in kUserFile, not from the shipped table,
            // which is reported in the window's notice instead.
            QCOMPARE(messages_.size(), 1); // the broken row of the user's file
        } else {
            // A user file that cannot be read is one message, while the shipped lines are still
            // listed in full.
            QCOMPARE(messages_.size(), 1);
            QVERIFY2(messages_[0].contains("Feedlines-user.txt " + why) &&
                         messages_[0].endsWith("so your own lines were not read."),
                     qPrintable(messages_[0]));
            QCOMPARE(Label(chooser, "FeedlineNotice"), QString("<hidden>"));
            QCOMPARE(ShownLines(chooser).size(), 21);
        }
    }

    // Where the shipped lines come from, as the window says under the list:
    // the user's copy in the working folder first, else the program's own
    // (a build has no installed data folder). The user's file adds its lines
    // from the working folder. The program's own copy is data/Feedlines.txt
    // itself: the same lines as the core reads from the source folder.
    void whereTheLinesComeFrom_data() {
        // Each row states whether a copy of the shipped table and the user file are in the working
        // folder, the text under the list, and the number of lines shown.
        QTest::addColumn<bool>("workingCopy");
        QTest::addColumn<bool>("userFile");
        QTest::addColumn<QString>("from"); // "<folder>": the working folder
        QTest::addColumn<int>("lines");
        const int shipped = 21; // the lines of data/Feedlines.txt, as the other tests count
        // clang-format off
        QTest::newRow("empty folder: the built-in copy")
            << false << false << "The lines of the Feedlines.txt built into VARNOK." << shipped;
        QTest::newRow("the working folder's copy")
            << true << false << "The lines of Feedlines.txt in the working folder (<folder>)."
            << shipped;
        QTest::newRow("built-in copy and the user's lines")
            << false << true << "The lines of the Feedlines.txt built into VARNOK. Your own "
                                "lines from Feedlines-user.txt in the working folder."
            << shipped + 2;
        // clang-format on
    }
    void whereTheLinesComeFrom() {
        QFETCH(bool, workingCopy);
        QFETCH(bool, userFile);
        QFETCH(QString, from);
        QFETCH(int, lines);
        if (userFile) QVERIFY(Put(kUserLineTableFile, kUserFile));
        Start(false);
        noCopies_.reset(); // Start(false) only keeps the copy out of the working folder
        // Put after Start but before Open, which shows the tables are read when the chooser opens,
        // not when the window starts.
        if (workingCopy) QVERIFY(Put(kLineTableFile, SourceFile(kLineTableFile)));
        FeedlineChooser *chooser = Open();
        // The placeholder becomes the folder's canonical path in native form, as the window writes
        // it.
        QCOMPARE(Label(chooser, "FeedlineTableFrom"),
                 QString(from).replace("<folder>", QDir::toNativeSeparators(
                                                       QFileInfo(folder_->Path())
                                                           .canonicalFilePath())));
        QCOMPARE(Label(chooser, "FeedlineNotice"), QString("<hidden>"));
        QCOMPARE(ShownLines(chooser).size(), lines);
        // The first row of data/Feedlines.txt, as it reads there.
        QCOMPARE(ShownLines(chooser).front(),
                 QString("Coax: RG-58/U, solid PE, solid centre (Belden 8240 class)"));
        // Use on the first row fills its figures whichever copy it came from.
        Press(chooser, "FeedlineUse");
        QCOMPARE(Text(w_.get(), "Z0"), QString("52"));
        QCOMPARE(Text(w_.get(), "VF"), QString("0.66"));
    }

    void noTablesAtAll() {
        // With no tables anywhere and no design values typed, Z0 starts empty.
        VARNOK &w = Start(false);
        FeedlineChooser *chooser = Open();
        QCOMPARE(ShownLines(chooser), QStringList());
        QVERIFY(Label(chooser, "FeedlineNotice").endsWith("There are no lines to list."));
        QVERIFY(!chooser->findChild<QPushButton *>("FeedlineUse")->isEnabled());
        // Return in the filter with nothing listed uses nothing, so Z0 stays empty and no message
        // appears.
        QTest::keyClick(Box(chooser, "FeedlineFilter"), Qt::Key_Return);
        QCOMPARE(Text(&w, "Z0"), QString());
        QCOMPARE(messages_, QStringList());
    }

    void closingTheMainWindowClosesTheChooser() {
        VARNOK &w = Start();
        // A QPointer, since closing the main window may delete the chooser.
        const QPointer<FeedlineChooser> chooser(Open());
        w.close();
        QVERIFY(!chooser || !chooser->isVisible());
    }
};

// QTEST_MAIN makes the QApplication and runs every private slot of Chooser in order, with init and
// cleanup around each.
QTEST_MAIN(Chooser)
#include "tst_chooser.moc"
