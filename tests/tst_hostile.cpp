// Hostile input: every text a user may type, in every box, before every
// command of the main window and the File menu. Nothing may end the program,
// no box or label may show "nan" or "inf", no message box may come up, and
// each data file written reads back to the state it was written from.
//
// One row per hostile text. Inside a row each box gets its own fresh window
// (Exit, the last step, ends it), started from the same last-state file; the
// text is typed into the box again before each step that follows. Last, the
// text is the name typed into the Save-as window, then opened and saved again.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>

#include <filesystem>
#include <functional>

#include "core/numtext.h"
#include "core/datafile.h"
#include "roundtrip.h"
#include "testutil.h"

using namespace testutil;
using varnok::Global;
using varnok::StateValue;

namespace {

// Bands 1, 2 and 10 in the number form, band 3 as typed text, the rest empty;
// the feedline of the window's design texts.
const QByteArray kLastState = "Hostile start\r\n"
                              " 7  ,  503 ,  1233 ,  7.4 ,  987 ,  1656 \r\n"
                              " 14  ,  60 , -25 ,  14.35 ,  75 ,  30 \r\n"
                              "21 , 300, 10, 21.45, 280, -40\r\n"
                              " , , , , , \r\n"
                              " , , , , , \r\n"
                              " , , , , , \r\n"
                              " , , , , , \r\n"
                              " , , , , , \r\n"
                              " , , , , , \r\n"
                              " 28  ,  50 ,  0 ,  29.7 ,  50 ,  0 \r\n"
                              "404.9, 36, .91, .152, 30, 1, 1\r\n";

// Every box of the main window: a user can type into each of them.
const char *const kBoxes[] = {
    "DESC",  "BAND", "FRQ",    "LDR",    "LDX",    "FRQEND", "LDREND", "LDXEND", "COLOR", "LNZ",
    "PWR",   "Z0",   "LENGTH", "VF",     "LOSS",   "FRLOSS", "Pout",   "FRQ1",   "SWRIN", "ZX01",
    "LAMDA", "VOLT", "AMPS",   "PWLOSS", "SWROUT", "ZINR",   "ZINX",   "LDRF",   "LDXF"};

// Text of a figure that is not a finite number, as printf, Qt or an old
// runtime would write it: nan, -nan(ind), inf, Infinity, 1.#INF.
const QRegularExpression kNotFinite(R"(\b(nan|inf|infinity)\b)",
                                    QRegularExpression::CaseInsensitiveOption);

// Kind and box text: what a cell shows and how a file writes it.
QString Describe(const StateValue &v) {
    const char *kind = v.IsEmpty() ? "empty" : v.IsText() ? "text" : "number";
    return QString("%1 \"%2\"").arg(kind, QString::fromStdString(v.BoxText()));
}

QString CompareCell(const QString &name, const StateValue &expected, const StateValue &read,
                    bool kinds = true) {
    const QString want = kinds ? Describe(testutil::Expected(expected))
                               : QString::fromStdString(testutil::Expected(expected).BoxText());
    const QString got = kinds ? Describe(read) : QString::fromStdString(read.BoxText());
    return want == got ? QString() : name + ": wrote " + want + ", read back " + got;
}

const char *const kColumnNames[] = {"BandFrq",    "BandLdR",    "BandLdX",
                                    "BandFrqEnd", "BandLdREnd", "BandLdXEnd"};
const char *const kFeedlineBoxes[] = {"Z0", "LENGTH", "VF", "LOSS", "FRLOSS", "COLOR", "BAND"};

// Reads `file` with the program's reader into a fresh state.
bool ReadBack(const std::filesystem::path &file, Global &read, QString &problem) {
    const varnok::FileResult r = varnok::ReadDataFile(file, read);
    if (!r.ok) problem = QString::fromStdString("cannot read " + file.string() + ": " + r.why);
    return r.ok;
}

// The ten bands of `g` against those read back, by kind and text or by text.
QString CompareBands(const Global &g, const Global &read, bool kinds = true) {
    for (int band = varnok::kFirstBand; band <= varnok::kLastBand; ++band)
        for (std::size_t k = 0; k < varnok::kFileBandColumns.size(); ++k) {
            const auto column = varnok::kFileBandColumns[k];
            const QString p = CompareCell(QString("%1(%2)").arg(kColumnNames[k]).arg(band),
                                          (g.*column)[band], (read.*column)[band], kinds);
            if (!p.isEmpty()) return p;
        }
    return {};
}

// A file that Save or Exit wrote: line 1 the description box, the bands from
// the state, line 12 the texts of the feedline, colour and band boxes.
QString CheckBoxesFile(VARNOK &w, const std::filesystem::path &file, const QString &line1) {
    Global read;
    QString problem;
    if (!ReadBack(file, read, problem)) return problem;
    if (QString::fromStdString(read.DescText.BoxText()) != line1)
        return "line 1: wrote \"" + line1 + "\", read back " + Describe(read.DescText);
    if (QString p = CompareBands(w.Project(), read); !p.isEmpty()) return p;
    for (std::size_t k = 0; k < varnok::kFeedlineCells.size(); ++k) {
        const StateValue box = StateValue::Text(Text(&w, kFeedlineBoxes[k]).toStdString());
        const QString p = CompareCell(kFeedlineBoxes[k], box, read.*varnok::kFeedlineCells[k]);
        if (!p.isEmpty()) return p;
    }
    return {};
}

// A file that the Save-as window wrote: the state as it stood.
QString CheckStateFile(const Global &g, const std::filesystem::path &file) {
    Global read;
    QString problem;
    if (!ReadBack(file, read, problem)) return problem;
    if (read.DescText.BoxText() != g.DescText.BoxText())
        return "line 1: wrote " + Describe(g.DescText) + ", read back " + Describe(read.DescText);
    if (QString p = CompareBands(g, read); !p.isEmpty()) return p;
    for (std::size_t k = 0; k < varnok::kFeedlineCells.size(); ++k) {
        const auto cell = varnok::kFeedlineCells[k];
        const QString p = CompareCell(kFeedlineBoxes[k], g.*cell, read.*cell);
        if (!p.isEmpty()) return p;
    }
    return {};
}

// The first widget of any window that shows a figure that is not a number.
// `typed` is the user's own text, which boxes and band labels may echo; it is
// left out when it is itself such a word ("nan" reads as 0, the same as "x",
// whose row checks the figures strictly).
QString ShowsNotFinite(const VARNOK &w, const QString &typed) {
    const bool echo = kNotFinite.match(typed).hasMatch();
    auto bad = [&](QString text) {
        if (echo) text.remove(typed);
        return kNotFinite.match(text).hasMatch();
    };
    for (QWidget *top : QApplication::topLevelWidgets()) {
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        widgets << top;
        for (QWidget *widget : widgets) {
            QString text;
            if (auto *box = qobject_cast<QLineEdit *>(widget))
                text = box->text();
            else if (auto *label = qobject_cast<QLabel *>(widget))
                text = label->text();
            else
                continue;
            if (bad(text)) return widget->objectName() + " shows \"" + text + "\"";
        }
    }
    if (bad(w.StatusText())) return "the status line says \"" + w.StatusText() + "\"";
    return {};
}

// Hidden files in the folder that are no data files: temporary files that a
// write left behind.
QStringList Litter() {
    return QDir()
        .entryList(QDir::Files | QDir::Hidden | QDir::System)
        .filter(QRegularExpression("^\\.(?!.*\\.dat$)", QRegularExpression::CaseInsensitiveOption));
}

// The name SAVE gives a file: the text of SAVEDATA, with ".dat" added unless
// it ends in exactly ".dat" or ".DAT".
QString SavedName(const QString &typed) {
    return typed.endsWith(".dat") || typed.endsWith(".DAT") ? typed : typed + ".dat";
}

// Selects a file in the Open window's file list as a user's click does.
bool ChooseFile(QWidget *form, const QString &name) {
    auto *list = form->findChild<QListWidget *>("File1");
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->text() != name) continue;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        return true;
    }
    return false;
}

} // namespace

class Hostile : public QObject {
    Q_OBJECT

    std::unique_ptr<VARNOK> w_;
    QStringList messages_;
    QString typed_;             // the row's text
    const char *box_ = nullptr; // the box under test; none when the text is a file name
    QString saveName_;          // what SAVEDATA gets
    bool saved_ = false;        // the Save-as step wrote a file

    bool Start() {
        w_.reset();
        QFile last("last.dat");
        if (!last.open(QIODevice::WriteOnly) || last.write(kLastState) != kLastState.size())
            return false;
        last.close();
        w_ = std::make_unique<VARNOK>();
        w_->ShowMessage = [this](const QString &title, const QString &text) {
            messages_ << title + ": " + text;
        };
        // A question counts as a message box that came up; Cancel keeps the
        // step from waiting for an answer.
        w_->AskQuestion = [this](const QString &title, const QString &text,
                                 QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            messages_ << "? " + title + ": " + text;
            return QMessageBox::Cancel;
        };
        w_->show();
        return QTest::qWaitForWindowActive(w_.get()) && Text(w_.get(), "DESC") == "Hostile start";
    }

    // The row's text into the box under test, as a user types it; a long
    // text arrives at once, as a paste does.
    void Enter() {
        if (box_) Enter(w_.get(), box_, typed_);
    }
    static void Enter(QWidget *window, const char *name, const QString &text) {
        QLineEdit *box = Box(window, name);
        if (box->text() == text) return;
        if (text.size() <= 20) {
            Type(window, name, text);
        } else {
            box->setFocus();
            box->selectAll();
            box->insert(text);
        }
    }

    QString LeaveLamda() {
        QLineEdit *lamda = Box(w_.get(), "LAMDA");
        lamda->setFocus();
        QTest::keyClick(lamda, Qt::Key_Tab);
        return lamda->hasFocus() ? QString("LAMDA kept the focus") : QString();
    }

    QString Save() {
        Choose(w_.get(), "nmuSave");
        return CheckBoxesFile(*w_, varnok::DataFilePath(w_->Project().DataFile),
                              Text(w_.get(), "DESC"));
    }

    // SAVE either writes the state under the name and hides its window, or
    // stays and says why (a name too long for the file system); with no name
    // at all it writes nothing.
    QString SaveAs() {
        Choose(w_.get(), "mnuSaveas");
        QWidget *form = w_->findChild<QWidget *>("SAVEFORM");
        Enter(form, "SAVEDATA", saveName_);
        const Global written = w_->Project(); // as the window's showing left it
        const int before = messages_.size();
        Press(form, "Command1");
        saved_ = !form->isVisible();
        if (!saved_) {
            if (saveName_.isEmpty() || messages_.size() > before) {
                messages_ = messages_.mid(0, before);
                form->hide();
                return {};
            }
            return "SAVE AS stayed open without a word";
        }
        return CheckStateFile(written, SavedName(saveName_).toStdString());
    }

    // LOAD of the file the Save-as step wrote. The next activation shows it;
    // the band shown becomes texts and the colour a number by the boxes' own
    // rules, so box texts are compared, not kinds.
    QString Open() {
        const QString name = SavedName(saveName_);
        if (!saved_ || name.startsWith('.')) return {}; // nothing to open, or a hidden file
        Choose(w_.get(), "mnuOpen");
        QWidget *form = w_->findChild<QWidget *>("OPENFORM");
        if (!ChooseFile(form, name)) return "OPEN does not list " + name;
        Press(form, "Command1");
        if (form->isVisible()) return "OPEN stayed open";
        Global read;
        QString problem;
        if (!ReadBack(name.toStdString(), read, problem)) return problem;
        const Global &g = w_->Project();
        if (g.DescText.BoxText() != read.DescText.BoxText())
            return "description " + Describe(g.DescText) + ", file " + Describe(read.DescText);
        if (QString p = CompareBands(read, g, false); !p.isEmpty()) return p;
        for (int k = 0; k < 5; ++k) { // Z0 to FRLOSS
            const QString shown = Text(w_.get(), kFeedlineBoxes[k]);
            if (shown.toStdString() != (read.*varnok::kFeedlineCells[k]).BoxText())
                return QString(kFeedlineBoxes[k]) + " shows \"" + shown + "\"";
        }
        if (g.CurBand.BoxText() != read.CurBand.BoxText())
            return "CurBand " + Describe(g.CurBand) + ", file " + Describe(read.CurBand);
        if (w_->windowTitle() != "VARNOK - " + name) return "title " + w_->windowTitle();
        return {};
    }

    QString Exit() {
        const QString desc = Text(w_.get(), "DESC");
        Choose(w_.get(), "mnuExit");
        if (w_->isVisible()) return "the window stayed open";
        const QStringList last = QDir().entryList({"last.dat"}, QDir::Files | QDir::Hidden);
        if (last.size() != 1) return "last-state files: " + last.join(", ");
        return CheckBoxesFile(*w_, varnok::DataFilePath("LAST.DAT"), desc);
    }

  private slots:
    void initTestCase() {
        // The offscreen platform says for every window shown that it cannot
        // raise it; thousands of those lines would bury a real warning.
        static QtMessageHandler next = nullptr;
        next = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (!message.startsWith("This plugin does not support"))
                    next(type, context, message);
            });
    }

    void everyTextInEveryBoxBeforeEveryCommand_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("minus zero") << "-0";
        QTest::newRow("minus one") << "-1";
        QTest::newRow("letter") << "x";
        QTest::newRow("point") << ".";
        QTest::newRow("minus") << "-";
        QTest::newRow("decimal comma") << "1,5";
        QTest::newRow("largest") << "1e308";
        QTest::newRow("most negative") << "-1e308";
        QTest::newRow("subnormal") << "1e-320";
        QTest::newRow("nan") << "nan";
        QTest::newRow("inf") << "inf";
        QTest::newRow("400 nines") << QString(400, '9');
        QTest::newRow("leading blank") << " 5";
        QTest::newRow("double quote") << "\"7";
        QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Ärger ΩЖ");
    }

    void everyTextInEveryBoxBeforeEveryCommand() {
        QFETCH(QString, text);
        typed_ = text;
        Folder folder;

        // Each step runs with the text in the box; afterwards nothing may
        // show a figure that is not a number.
        using Step = std::pair<QString, std::function<QString()>>;
        auto press = [this](const char *button) {
            return [this, button] {
                Press(w_.get(), button);
                return QString();
            };
        };
        auto option = [this](const char *name) {
            return [this, name] {
                QTest::mouseClick(w_->findChild<QRadioButton *>(name), Qt::LeftButton);
                return QString();
            };
        };
        auto click = [this](float x) {
            return [this, x] {
                w_->Picture1_MouseDown(1, 0, x, 7.5f);
                return QString();
            };
        };
        std::vector<Step> steps = {{"PLOT SINGLE BAND", press("Command1")},
                                   {"PLOT ALL BANDS, full width", press("Command3")},
                                   {"SIDE BY SIDE", option("Option2")},
                                   {"PLOT ALL BANDS, side by side", press("Command3")},
                                   {"CLEAR PLOT", press("Command2")},
                                   {"FULL WIDTH", option("Option1")}};
        for (float x : {0.0f, 0.49f, 2.5f, 9.99f, 10.0f})
            steps.emplace_back(QString("click at %1, full width").arg(x), click(x));
        steps.emplace_back("SIDE BY SIDE", option("Option2"));
        for (float x : {0.0f, 1.04f, 1.5f, 2.96f, 5.5f, 9.99f})
            steps.emplace_back(QString("click at %1, side by side").arg(x), click(x));
        steps.emplace_back("CALC Z OUT", press("Command4"));
        steps.emplace_back("CALC Z IN", press("Command5"));
        steps.emplace_back("leaving LAMDA", [this] { return LeaveLamda(); });
        steps.emplace_back("Save", [this] { return Save(); });
        steps.emplace_back("Save as", [this] { return SaveAs(); });
        steps.emplace_back("Open", [this] { return Open(); });
        steps.emplace_back("New", [this] {
            Choose(w_.get(), "MnuNew");
            return QString();
        });
        steps.emplace_back("Save after New", [this] { return Save(); });
        steps.emplace_back("Exit", [this] { return Exit(); });

        // The same checks, step by step, in a fresh window.
        auto run = [&](const std::vector<Step> &plan, const QString &place) {
            messages_.clear();
            QVERIFY(Start());
            for (const auto &[step, body] : plan) {
                const QString where = QString("%1 %2, then %3: ").arg(text, place, step);
                Enter();
                const QString problem = body();
                QVERIFY2(problem.isEmpty(), qPrintable(where + problem));
                const QString shown = ShowsNotFinite(*w_, text);
                QVERIFY2(shown.isEmpty(), qPrintable(where + shown));
                QVERIFY2(messages_.isEmpty(), qPrintable(where + messages_.join(" | ")));
                QVERIFY2(Litter().isEmpty(), qPrintable(where + "left " + Litter().join(", ")));
            }
        };
        saveName_ = "hostile";
        for (const char *name : kBoxes) {
            box_ = name;
            run(steps, QString("in ") + name);
            if (QTest::currentTestFailed()) return;
        }

        // The text as a file name: saved under it, opened from it, saved again.
        box_ = nullptr;
        saveName_ = text;
        const std::vector<Step> fileSteps = {{"Save as", [this] { return SaveAs(); }},
                                             {"Open", [this] { return Open(); }},
                                             {"Save", [this] { return Save(); }},
                                             {"Exit", [this] { return Exit(); }}};
        run(fileSteps, "as the name in SAVE AS");
        w_.reset();
    }
};

QTEST_MAIN(Hostile)
#include "tst_hostile.moc"
