// The station file through the Station menu: Open station... puts SOURCE and
// PW IN into their boxes and the tuner, its place and the chain into the
// station; Save station as... writes them back so that the file reads back
// to the same station, with the keys VARNOK does not know kept and the
// Touchstone path still pointing at its file from the new folder. A file
// that cannot be read names the key and changes nothing. The Feed chain
// window edits the chain, which the settings remember.
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>

#include "station/chainwindow.h"
#include "testutil.h"
#include "ui/station.h"
#include "ui/stationfile.h"

using namespace testutil;

namespace {

// A choke of 10 ohm loss resistance in series, in RI against 50 ohms, at 1 and 30 MHz:
// S11 = S22 = 10/110, S21 = S12 = 100/110.
const QByteArray kChoke = "! a choke\n# MHz S RI R 50\n"
                          "1 0.0909090909 0 0.909090909 0 0.909090909 0 0.0909090909 0\n"
                          "30 0.0909090909 0 0.909090909 0 0.909090909 0 0.0909090909 0\n";

const QByteArray kStation = R"({
  "callsign": "N0CALL",
  "source_ohms": 75,
  "power_w": 400,
  "tuner_at": "antenna",
  "chain": [
    {"line": "main"},
    {"balun": {"ratio": 4, "loss_db": 0.2, "make": "homebrew"}, "note": "at the shack wall"},
    {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30, "length_ft": 10}},
    {"two_port": {"touchstone": "choke.s2p", "antenna_port": 2}}
  ],
  "tuner": {"network": "LSeriesLShuntCLine", "cap1": {"min": 10, "max": 500, "q": 2000},
            "coil": {"min": 0.1, "max": 30, "q": 100}, "knob": "red"}
})";

QJsonObject Json(const QByteArray &bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

class TestStationFile : public QObject {
    Q_OBJECT
    SettingsSandbox config_;
    std::unique_ptr<Folder> folder_;
    QStringList messages_;

    std::unique_ptr<VARNOK> Start() {
        auto w = std::make_unique<VARNOK>();
        w->ShowMessage = [this](const QString &, const QString &text) { messages_ << text; };
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) qFatal("main window not shown");
        return w;
    }
    static void Open(VARNOK &w, const QString &path) {
        w.AskOpenFile = [path](const QString &, const QString &, const QString &) { return path; };
        Choose(&w, "mnuOpenStation");
    }
    static void SaveAs(VARNOK &w, const QString &path) {
        w.AskSaveFile = [path](const QString &, const QString &, const QString &) { return path; };
        Choose(&w, "mnuSaveStationAs");
    }
    static QTableWidget *ChainTable(VARNOK &w) {
        Choose(&w, "mnuFeedChain");
        auto *t = w.findChild<QTableWidget *>("ChainTable");
        if (!t) qFatal("no chain table");
        return t;
    }
    static QStringList Kinds(QTableWidget *t) {
        QStringList k;
        for (int r = 0; r < t->rowCount(); ++r) k << t->item(r, 0)->text();
        return k;
    }

  private slots:
    void initTestCase() { config_.Enter(); }
    void init() {
        folder_ = std::make_unique<Folder>();
        config_.Clear();
        messages_.clear();
    }
    void cleanup() { folder_.reset(); }

    void savedStationReadsBack() {
        QVERIFY(Put(folder_->File("choke.s2p"), kChoke));
        QVERIFY(Put(folder_->File("station.json"), kStation));
        auto w = Start();
        Open(*w, folder_->File("station.json"));
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
        QCOMPARE(Text(w.get(), "LNZ"), QString("75"));
        QCOMPARE(Text(w.get(), "PWR"), QString("400"));
        QTableWidget *table = ChainTable(*w);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(w->findChild<QComboBox *>("TunerPlace")->currentIndex(), 1);

        // Saved into another folder: the Touchstone path is written from there.
        QVERIFY(QDir(folder_->Path()).mkdir("shared"));
        const QString saved = folder_->File("shared/station.json");
        SaveAs(*w, saved);
        QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join('\n')));
        const QJsonObject o = Json(Contents(saved));
        QCOMPARE(o.value("callsign").toString(), QString("N0CALL"));
        QCOMPARE(o.value("tuner").toObject().value("knob").toString(), QString("red"));
        const QJsonArray chain = o.value("chain").toArray();
        QCOMPARE(chain.size(), 4);
        QCOMPARE(chain[0].toObject().value("line").toString(), QString("main"));
        QCOMPARE(chain[1].toObject().value("note").toString(), QString("at the shack wall"));
        QCOMPARE(chain[1].toObject().value("balun").toObject().value("make").toString(),
                 QString("homebrew"));
        QCOMPARE(chain[3].toObject().value("two_port").toObject().value("touchstone").toString(),
                 QString("../choke.s2p"));

        // Read back: the same station.
        const varnok::StationRead a = varnok::ReadStationFile(folder_->File("station.json"), {});
        const varnok::StationRead b = varnok::ReadStationFile(saved, {});
        QVERIFY2(a.station && b.station, qPrintable(a.error + b.error));
        QCOMPARE(*b.station->sourceOhms, 75.0);
        QCOMPARE(*b.station->powerW, 400.0);
        QVERIFY(b.station->place == varnok::TunerPlace::Antenna);
        QVERIFY(b.station->tuner.network == varnok::TunerNetwork::LSeriesLShuntCLine);
        QCOMPARE(b.station->tuner.cap1.max, 500.0);
        QCOMPARE(b.station->chain.size(), a.station->chain.size());
        for (std::size_t i = 0; i < a.station->chain.size(); ++i)
            QCOMPARE(varnok::ChainElementName(b.station->chain[i]),
                     varnok::ChainElementName(a.station->chain[i]));
        const auto &balun = std::get<varnok::ChainBalun>(b.station->chain[1]);
        QCOMPARE(balun.lossDb, 0.2);
        const auto &coax = std::get<varnok::ChainLine>(b.station->chain[2]);
        QCOMPARE(coax.line.lossDb100, 1.1);
        QCOMPARE(coax.line.lengthFeet, 10.0);
        const auto &choke = std::get<varnok::ChainTwoPort>(b.station->chain[3]);
        QCOMPARE(choke.antennaPort, 2);
        QCOMPARE(choke.data->points.size(), std::size_t{2});

        // The next start shows the same chain, from the settings.
        w.reset();
        auto again = Start();
        const QStringList kinds = Kinds(ChainTable(*again));
        QCOMPARE(kinds.size(), 4);
        QVERIFY(kinds[1].startsWith("4:1 balun"));
        QCOMPARE(kinds[3], QString("choke.s2p (port 2 to the antenna)"));
    }

    void unreadableFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key");
        QTest::newRow("not JSON") << QByteArray("{\"source_ohms\": 75,") << "not JSON";
        QTest::newRow("balun of ratio 0")
            << QByteArray(R"({"source_ohms": 75, "chain": [{"balun": {"ratio": 0}}]})")
            << "chain[0].balun.ratio";
        QTest::newRow("tuner in the attic")
            << QByteArray(R"({"source_ohms": 75, "tuner_at": "attic"})") << "tuner_at";
        QTest::newRow("two-port file missing")
            << QByteArray(R"({"source_ohms": 75, "chain": [{"two_port": {"touchstone": "gone.s2p"}}]})")
            << "chain[0].two_port.touchstone";
        QTest::newRow("cable not in the table")
            << QByteArray(R"({"chain": [{"line": {"cable": "No such cable", "length_ft": 3}}]})")
            << "chain[0].line.cable";
        QTest::newRow("unknown network")
            << QByteArray(R"({"source_ohms": 75, "tuner": {"network": "Pi"}})") << "tuner.network";
    }

    void unreadableFileChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QVERIFY(Put(folder_->File("bad.json"), bytes));
        auto w = Start();
        const int rows = ChainTable(*w)->rowCount();
        Open(*w, folder_->File("bad.json"));
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].contains(key), qPrintable(messages_[0]));
        QCOMPARE(Text(w.get(), "LNZ"), QString("50"));
        QCOMPARE(ChainTable(*w)->rowCount(), rows);
        QCOMPARE(w->findChild<QComboBox *>("TunerPlace")->currentIndex(), 0);
    }

    // Add, move and remove through the window's buttons; the main window's
    // line stays.
    void chainWindowEdits() {
        auto w = Start();
        QTableWidget *t = ChainTable(*w);
        QCOMPARE(t->rowCount(), 1);
        auto *window = w->findChild<varnok::ChainWindow *>("ChainWindow");
        t->selectRow(0);
        Press(window, "btnChainAddBalun");
        Press(window, "btnChainAddLine");
        QCOMPARE(t->rowCount(), 3);
        QVERIFY(t->item(1, 0)->text().contains("balun"));
        QVERIFY(t->item(2, 0)->text().contains("line"));
        // A figure typed into a cell goes into the element.
        t->item(1, 6)->setText("9");
        QVERIFY(t->item(1, 0)->text().startsWith("9:1"));
        t->selectRow(1);
        Press(window, "btnChainDown");
        QVERIFY(t->item(2, 0)->text().startsWith("9:1"));
        t->selectRow(0);
        Press(window, "btnChainRemove"); // the main line: stays
        QCOMPARE(t->rowCount(), 3);
        t->selectRow(2);
        Press(window, "btnChainRemove");
        QCOMPARE(t->rowCount(), 2);
        // Saved, the main line is named as such.
        SaveAs(*w, folder_->File("edited.json"));
        const QJsonArray chain = Json(Contents(folder_->File("edited.json"))).value("chain").toArray();
        QCOMPARE(chain.size(), 2);
        QCOMPARE(chain[0].toObject().value("line").toString(), QString("main"));
        QVERIFY(chain[1].toObject().value("line").isObject());
    }
};

QTEST_MAIN(TestStationFile)
#include "tst_stationfile.moc"
