/*
 * Reads and writes the station file, a JSON object holding the source ohms, the power, the tuner's
 * place, the feed chain and the tuner. The reading helpers throw a Refusal naming the dotted key
 * path and the reason, and ParseStation turns the first one into the read's error, so one fault
 * rejects the whole file. Writing starts from the JSON the file was read from (s.json, and each
 * element's elementJson) and overwrites only the keys this code reads, so other keys survive a
 * save. Touchstone paths are resolved against the station file's folder and written relative to
 * it. FeedText and FeedFromText use the same feed helpers with the root folder to keep the place
 * and chain as one compact settings string.
 */
#include "ui/stationfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <cmath>

#include "ui/station.h"

namespace varnok {

namespace {

// The largest station file read: far above any chain a station has.
constexpr qint64 kLargestStationFile = 1 << 20;

// Thrown to stop a read at its first fault; key is a path such as "tuner.cap1.min" or
// "chain[2].line".
struct Refusal {
    QString key;
    QString why;
};

// A number at `key` of `o`: `fallback` when absent; refused when not a finite
// number or, with `positive`, not above 0.
double NumberAt(const QJsonObject &o, const QString &key, const QString &path, double fallback,
                bool positive) {
    if (!o.contains(key)) return fallback;
    const QJsonValue v = o.value(key);
    // Text such as "50" is refused here, not parsed.
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        throw Refusal{path + key, QStringLiteral("not a number")};
    // With positive, 0 is refused; without it, 0 passes and only negatives are refused, so
    // length_ft 0 is read but z0 0 is not.
    if (positive && !(v.toDouble() > 0)) throw Refusal{path + key, QStringLiteral("not above 0")};
    if (!positive && v.toDouble() < 0) throw Refusal{path + key, QStringLiteral("negative")};
    return v.toDouble();
}

// A missing key also gives "not an object", so callers test contains first where the object is
// optional.
QJsonObject ObjectAt(const QJsonObject &o, const QString &key, const QString &path) {
    const QJsonValue v = o.value(key);
    if (!v.isObject()) throw Refusal{path + key, QStringLiteral("not an object")};
    return v.toObject();
}

// The JSON names of the three part ranges, used by both reading and writing; a part's rating is
// not among the keys read or written here.
struct PartKey {
    const char *key;
    PartRange Tuner::*part;
};
constexpr PartKey kPartKeys[] = {{"cap1", &Tuner::cap1}, {"cap2", &Tuner::cap2}, {"coil", &Tuner::coil}};

// Starts from the default tuner, and each key present replaces its default. A network that is not
// a string reads as empty text, which matches no key and is refused.
Tuner ReadTunerJson(const QJsonObject &o) {
    Tuner t;
    const QString path = QStringLiteral("tuner.");
    if (o.contains("network")) {
        const auto network = TunerNetworkFromKey(o.value("network").toString());
        if (!network) throw Refusal{path + "network", QStringLiteral("not a network VARNOK knows")};
        t.network = *network;
    }
    if (o.contains("coil_loss")) {
        // Lower-case words here, unlike the capitalised ones of the settings file.
        const QString c = o.value("coil_loss").toString();
        if (c != "parallel" && c != "series")
            throw Refusal{path + "coil_loss", QStringLiteral("neither \"parallel\" nor \"series\"")};
        t.coilLoss = c == "series" ? CoilLoss::Series : CoilLoss::Parallel;
    }
    for (const PartKey &k : kPartKeys) {
        if (!o.contains(k.key)) continue;
        const QJsonObject p = ObjectAt(o, k.key, path);
        const QString at = path + k.key + ".";
        PartRange &r = t.*k.part;
        r.min = NumberAt(p, "min", at, r.min, true);
        r.max = NumberAt(p, "max", at, r.max, true);
        r.q = NumberAt(p, "q", at, r.q, true);
        // Checked only after both ends are read, so a file that raises min above the default max
        // must also give max.
        if (r.min > r.max) throw Refusal{at + "min", QStringLiteral("above max")};
    }
    t.balun = NumberAt(o, "balun", path, t.balun, true);
    t.autoMaxSwr = NumberAt(o, "auto_max_swr", path, t.autoMaxSwr, true);
    return t;
}

// Overwrites every tuner field on the file's own "tuner" object and on each part's object, keeping
// any other keys they hold.
QJsonObject TunerJson(const Tuner &t, QJsonObject o) {
    o["network"] = TunerNetworkKey(t.network);
    o["coil_loss"] = t.coilLoss == CoilLoss::Series ? "series" : "parallel";
    for (const PartKey &k : kPartKeys) {
        QJsonObject p = o.value(k.key).toObject();
        const PartRange &r = t.*k.part;
        p["min"] = r.min;
        p["max"] = r.max;
        p["q"] = r.q;
        o[k.key] = p;
    }
    o["balun"] = t.balun;
    o["auto_max_swr"] = t.autoMaxSwr;
    return o;
}

// The element's kind is the first of "line", "balun" and "two_port" present, in that order; an
// object holding two of them reads as the earlier one.
ChainElement ReadElement(const QJsonObject &e, const QString &path, const QString &folder,
                         const LineTable &table) {
    if (e.contains("line")) {
        const QJsonValue v = e.value("line");
        if (v.isString()) {
            if (v.toString() != "main")
                throw Refusal{path + "line", QStringLiteral("a text other than \"main\"")};
            // The text form carries no figures: the element only stands for the main line.
            return ChainLine{{}, true, {}};
        }
        const QJsonObject l = ObjectAt(e, "line", path);
        const QString at = path + "line.";
        ChainLine line;
        line.line.lengthFeet = NumberAt(l, "length_ft", at, 0, false);
        // With a table cable, z0 and vf come from the table line, and any z0, vf or loss keys in
        // the JSON are ignored.
        if (l.contains("cable")) {
            const std::string name = l.value("cable").toString().toStdString();
            const Feedline *f = FindLine(table, name);
            if (!f) throw Refusal{at + "cable", QStringLiteral("no line of that name in the table")};
            line.cable = f->name;
            line.line.r0 = f->z0;
            line.line.vf = f->vf;
            line.line.table = std::make_shared<const Feedline>(*f);
            return line;
        }
        line.line.r0 = NumberAt(l, "z0", at, 50, true);
        line.line.vf = NumberAt(l, "vf", at, 0.66, true);
        line.line.lossDb100 = NumberAt(l, "loss_db_per_100ft", at, 0, false);
        line.line.lossMhz = NumberAt(l, "loss_mhz", at, 0, false);
        // A loss figure is meaningless without its frequency: loss_db_per_100ft 2 with loss_mhz
        // absent is refused, while a lossless line needs none.
        if (line.line.lossDb100 > 0 && !(line.line.lossMhz > 0))
            throw Refusal{at + "loss_mhz", QStringLiteral("needed above 0 for a line with loss")};
        return line;
    }
    if (e.contains("balun")) {
        const QJsonObject b = ObjectAt(e, "balun", path);
        const QString at = path + "balun.";
        // Ratio defaults to 1 and loss to 0.
        return ChainBalun{NumberAt(b, "ratio", at, 1, true), NumberAt(b, "loss_db", at, 0, false)};
    }
    if (e.contains("two_port")) {
        const QJsonObject t = ObjectAt(e, "two_port", path);
        const QString at = path + "two_port.";
        // A missing or non-string touchstone reads as empty text and is refused.
        const QString file = t.value("touchstone").toString();
        if (file.isEmpty()) throw Refusal{at + "touchstone", QStringLiteral("no file named")};
        const double port = NumberAt(t, "antenna_port", at, 1, true);
        // Read as a number, so 1.5 or 3 is refused.
        if (port != 1 && port != 2) throw Refusal{at + "antenna_port", QStringLiteral("neither 1 nor 2")};
        // A relative name is taken from the station file's folder; an absolute one stays as it is.
        const QString full = QDir(folder).absoluteFilePath(file);
        const TwoPortRead r = ReadTouchstone2File(full.toStdString());
        if (!r.data) throw Refusal{at + "touchstone", QString::fromStdString(r.error)};
        // The cleaned path is what ElementJson later makes relative again.
        return ChainTwoPort{std::make_shared<const TwoPortData>(*r.data), static_cast<int>(port),
                            QDir::cleanPath(full).toStdString()};
    }
    // chopped(1) drops the trailing dot, giving "chain[3]".
    throw Refusal{path.chopped(1), QStringLiteral("neither a line, a balun nor a two-port")};
}

// Starts from the element's original JSON so that keys this code does not know are kept.
QJsonObject ElementJson(const ChainElement &element, QJsonObject o, const QString &folder) {
    if (const auto *l = std::get_if<ChainLine>(&element)) {
        // Keys of the other kinds must go: ReadElement prefers line over balun over two-port, so a
        // stale "line" key would make a saved balun read back as a line.
        o.remove("balun");
        o.remove("two_port");
        if (l->main) {
            o["line"] = "main";
            return o;
        }
        QJsonObject j = o.value("line").toObject();
        // Cleared first so a line switched between a table cable and its own figures keeps only
        // the form it now has.
        for (const char *k : {"cable", "z0", "vf", "loss_db_per_100ft", "loss_mhz"}) j.remove(k);
        if (!l->cable.empty()) {
            j["cable"] = QString::fromStdString(l->cable);
        } else {
            j["z0"] = l->line.r0;
            j["vf"] = l->line.vf;
            j["loss_db_per_100ft"] = l->line.lossDb100;
            j["loss_mhz"] = l->line.lossMhz;
        }
        j["length_ft"] = l->line.lengthFeet;
        o["line"] = j;
        return o;
    }
    o.remove("line");
    if (const auto *b = std::get_if<ChainBalun>(&element)) {
        o.remove("two_port");
        QJsonObject j = o.value("balun").toObject();
        j["ratio"] = b->ratio;
        // An absent loss_db reads back as 0, so leaving it out for a lossless balun keeps the
        // element the same.
        if (b->lossDb > 0) j["loss_db"] = b->lossDb;
        else j.remove("loss_db");
        o["balun"] = j;
        return o;
    }
    const auto &t = std::get<ChainTwoPort>(element);
    o.remove("balun");
    QJsonObject j = o.value("two_port").toObject();
    // For FeedText the folder is the root, so "/home/a.s2p" is written as "home/a.s2p" and
    // FeedFromText resolves it against the root again.
    j["touchstone"] = QDir(folder).relativeFilePath(QString::fromStdString(t.touchstone));
    j["antenna_port"] = t.antennaPort;
    o["two_port"] = j;
    return o;
}

// The place and chain of `o` into `s`.
void ReadFeed(const QJsonObject &o, const QString &folder, const LineTable &table, StationFile &s) {
    // An absent tuner_at leaves s.place as it was.
    if (o.contains("tuner_at")) {
        const QString at = o.value("tuner_at").toString();
        if (at != "transmitter" && at != "antenna")
            throw Refusal{"tuner_at", QStringLiteral("neither \"transmitter\" nor \"antenna\"")};
        s.place = at == "antenna" ? TunerPlace::Antenna : TunerPlace::Transmitter;
    }
    if (!o.contains("chain")) return;
    if (!o.value("chain").isArray()) throw Refusal{"chain", QStringLiteral("not a list")};
    const QJsonArray chain = o.value("chain").toArray();
    bool mainSeen = false;
    // On a refusal partway, s holds the elements read so far; both callers discard it.
    for (int i = 0; i < chain.size(); ++i) {
        const QString path = QStringLiteral("chain[%1].").arg(i);
        if (!chain[i].isObject()) throw Refusal{path.chopped(1), QStringLiteral("not an object")};
        const QJsonObject e = chain[i].toObject();
        s.chain.push_back(ReadElement(e, path, folder, table));
        // The main line may appear once or not at all.
        if (const auto *l = std::get_if<ChainLine>(&s.chain.back()); l && l->main) {
            if (mainSeen) throw Refusal{path + "line", QStringLiteral("the main line a second time")};
            mainSeen = true;
        }
        // Pushed only after the element is accepted, keeping elementJson index for index with
        // chain.
        s.elementJson.push_back(e);
    }
}

void WriteFeed(const StationFile &s, const QString &folder, QJsonObject &o) {
    o["tuner_at"] = TunerPlaceKey(s.place);
    QJsonArray chain;
    for (std::size_t i = 0; i < s.chain.size(); ++i)
        chain.append(ElementJson(s.chain[i], i < s.elementJson.size() ? s.elementJson[i] : QJsonObject{},
                                 folder));
    o["chain"] = chain;
}

} // namespace

StationRead ParseStation(const QByteArray &bytes, const QString &folder, const LineTable &table) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // The offset counts characters from the start of the bytes.
    if (error.error != QJsonParseError::NoError)
        return {{}, QStringLiteral("not JSON at character %1: %2")
                        .arg(error.offset)
                        .arg(error.errorString())};
    if (!doc.isObject()) return {{}, QStringLiteral("not a JSON object")};
    StationFile s;
    // The whole object is kept so that StationJson can write unknown keys back.
    s.json = doc.object();
    try {
        if (s.json.contains("source_ohms"))
            s.sourceOhms = NumberAt(s.json, "source_ohms", {}, 50, true);
        if (s.json.contains("power_w")) s.powerW = NumberAt(s.json, "power_w", {}, 100, true);
        ReadFeed(s.json, folder, table, s);
        if (s.json.contains("tuner")) s.tuner = ReadTunerJson(ObjectAt(s.json, "tuner", {}));
    } catch (const Refusal &r) {
        return {{}, r.key + ": " + r.why};
    }
    return {s, {}};
}

StationRead ReadStationFile(const QString &path, const LineTable &table) {
    QFile file(path);
    const QFileInfo info(path);
    // A folder or a missing path is refused before opening.
    if (!info.isFile()) return {{}, QStringLiteral("no such file")};
    // Checked before readAll, so an oversized file is never loaded; the limit is 1048576 bytes.
    if (info.size() > kLargestStationFile) return {{}, QStringLiteral("too large for a station file")};
    if (!file.open(QIODevice::ReadOnly)) return {{}, file.errorString()};
    return ParseStation(file.readAll(), info.absolutePath(), table);
}

QByteArray StationJson(const StationFile &s, const QString &folder) {
    QJsonObject o = s.json;
    // When unset, whatever s.json held for the key is written back unchanged.
    if (s.sourceOhms) o["source_ohms"] = *s.sourceOhms;
    if (s.powerW) o["power_w"] = *s.powerW;
    WriteFeed(s, folder, o);
    o["tuner"] = TunerJson(s.tuner, o.value("tuner").toObject());
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool WriteStationFile(const QString &path, const StationFile &station, QString &why) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
        return false;
    }
    file.write(StationJson(station, QFileInfo(path).absolutePath()));
    if (!file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
}

// Only tuner_at and chain, in compact form, for the settings file.
QString FeedText(const StationFile &station) {
    QJsonObject o;
    WriteFeed(station, QDir::rootPath(), o);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object, or that holds a refused entry, gives an empty StationFile:
// default place, no chain.
StationFile FeedFromText(const QString &text, const LineTable &table) {
    StationFile s;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return s;
    try {
        ReadFeed(doc.object(), QDir::rootPath(), table, s);
    } catch (const Refusal &) {
        return StationFile{};
    }
    return s;
}

} // namespace varnok
