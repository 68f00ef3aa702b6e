#include "ui/station.h"

#include <QLineEdit>

#include <cmath>
#include <optional>

#include "core/numtext.h"
#include "ui/settings.h"

namespace varnok {

namespace {

// The settings of the station: the group "Station" of VARNOK's settings file.
class StationSettings : public Settings {
  public:
    StationSettings() { beginGroup(QStringLiteral("Station")); }
};

// Networks by their names in the settings file: stable words, not numbers.
struct NetworkKey {
    TunerNetwork network;
    const char *key;
};
constexpr NetworkKey kNetworkKeys[] = {
    {TunerNetwork::HighPassT, "HighPassT"},
    {TunerNetwork::LSeriesLShuntCTx, "LSeriesLShuntCTx"},
    {TunerNetwork::LSeriesLShuntCLine, "LSeriesLShuntCLine"},
    {TunerNetwork::LSeriesCShuntLTx, "LSeriesCShuntLTx"},
    {TunerNetwork::LSeriesCShuntLLine, "LSeriesCShuntLLine"},
    {TunerNetwork::LSeriesLShuntCAuto, "LSeriesLShuntCAuto"},
    {TunerNetwork::Automatic, "Automatic"},
};

// The numbers of a tuner, with their keys, in one table for reading and
// writing alike.
struct NumberKey {
    const char *key;
    double Tuner::*plain;
    PartRange Tuner::*part;
    double PartRange::*field;
};
constexpr NumberKey kNumberKeys[] = {
    {"Cap1Min", nullptr, &Tuner::cap1, &PartRange::min},
    {"Cap1Max", nullptr, &Tuner::cap1, &PartRange::max},
    {"Cap1Q", nullptr, &Tuner::cap1, &PartRange::q},
    {"Cap2Min", nullptr, &Tuner::cap2, &PartRange::min},
    {"Cap2Max", nullptr, &Tuner::cap2, &PartRange::max},
    {"Cap2Q", nullptr, &Tuner::cap2, &PartRange::q},
    {"CoilMin", nullptr, &Tuner::coil, &PartRange::min},
    {"CoilMax", nullptr, &Tuner::coil, &PartRange::max},
    {"CoilQ", nullptr, &Tuner::coil, &PartRange::q},
    {"Balun", &Tuner::balun, nullptr, nullptr},
    {"AutoMaxSwr", &Tuner::autoMaxSwr, nullptr, nullptr},
};

double &Field(Tuner &t, const NumberKey &k) {
    return k.plain ? t.*k.plain : t.*k.part.*k.field;
}

bool Same(const Tuner &a, const Tuner &b) {
    if (a.network != b.network || a.coilLoss != b.coilLoss) return false;
    for (const NumberKey &k : kNumberKeys)
        if (Field(const_cast<Tuner &>(a), k) != Field(const_cast<Tuner &>(b), k)) return false;
    return true;
}

void WriteTuner(const Tuner &t) {
    StationSettings s;
    for (const NetworkKey &n : kNetworkKeys)
        if (n.network == t.network) s.setValue("Network", QString::fromLatin1(n.key));
    s.setValue("CoilLoss", t.coilLoss == CoilLoss::Series ? "Series" : "Parallel");
    for (const NumberKey &k : kNumberKeys) s.setValue(k.key, Field(const_cast<Tuner &>(t), k));
}

} // namespace

QString TunerNetworkKey(TunerNetwork network) {
    for (const NetworkKey &n : kNetworkKeys)
        if (n.network == network) return QString::fromLatin1(n.key);
    return QString::fromLatin1(kNetworkKeys[0].key);
}

std::optional<TunerNetwork> TunerNetworkFromKey(const QString &key) {
    for (const NetworkKey &n : kNetworkKeys)
        if (key == QLatin1String(n.key)) return n.network;
    return std::nullopt;
}

Tuner ReadTuner() {
    Tuner t;
    StationSettings s;
    const QString network = s.value("Network").toString();
    for (const NetworkKey &n : kNetworkKeys)
        if (network == QLatin1String(n.key)) t.network = n.network;
    if (s.value("CoilLoss").toString() == "Series") t.coilLoss = CoilLoss::Series;
    for (const NumberKey &k : kNumberKeys) {
        bool ok = false;
        const double v = s.value(k.key).toDouble(&ok);
        if (ok && std::isfinite(v) && v > 0) Field(t, k) = v;
    }
    return t;
}

Station::Station(QObject *parent) : QObject(parent), tuner_(ReadTuner()) {}

void Station::SetTuner(const Tuner &tuner) {
    if (Same(tuner, tuner_)) return;
    tuner_ = tuner;
    WriteTuner(tuner_);
    emit Changed();
}

void Station::SetFeed(const StationFile &feed) {
    feed_.place = feed.place;
    feed_.chain = feed.chain;
    feed_.elementJson = feed.elementJson;
    feed_.json = feed.json;
    StationSettings().setValue("Feed", FeedText(feed_));
    emit Changed();
}

void Station::RestoreFeed(const std::function<LineTable()> &table) {
    const QString text = StationSettings().value("Feed").toString();
    if (text.isEmpty()) return;
    const StationFile f = FeedFromText(text, text.contains("\"cable\"") ? table() : LineTable{});
    feed_.place = f.place;
    feed_.chain = f.chain;
    feed_.elementJson = f.elementJson;
}

QString Station::LastFile() const {
    return StationSettings().value("File").toString();
}

void Station::SetLastFile(const QString &path) {
    StationSettings().setValue("File", path);
}

void Station::KeepBoxes(QLineEdit *source, QLineEdit *power) {
    {
        StationSettings s;
        if (s.contains("Source")) source->setText(s.value("Source").toString());
        if (s.contains("Power")) power->setText(s.value("Power").toString());
    }
    source_ = source;
    power_ = power;
}

namespace {

// The figure of a box as the station keeps it: its box form when it reads as
// a number a station has (above 0, below kLargestStation), else nothing, so
// that junk, 0 or an overflow typed there is not brought back at the next start.
constexpr double kLargestStation = 1e9; // ohms or watts
std::optional<QString> StationFigure(const QString &text) {
    const double v = ReadNumber(text.toStdString());
    if (!(v > 0 && v < kLargestStation)) return std::nullopt;
    return QString::fromStdString(BoxForm(v));
}

} // namespace

void Station::RememberBoxes() const {
    if (!source_ || !power_) return;
    StationSettings s;
    if (const auto v = StationFigure(source_->text())) s.setValue("Source", *v);
    if (const auto v = StationFigure(power_->text())) s.setValue("Power", *v);
}

const std::vector<TunerPreset> &TunerPresets() {
    static const std::vector<TunerPreset> presets = [] {
        std::vector<TunerPreset> p;
        // A manual high-pass T: two 250 pF air variables and a 30 µH roller.
        p.push_back({"Manual T (typical)", Tuner{}});
        // An automatic L tuner: relay-switched coils to about 20 µH and
        // capacitors to about 2500 pF, the capacitor switched to the side that
        // matches.
        Tuner autoL;
        autoL.network = TunerNetwork::LSeriesLShuntCAuto;
        autoL.cap1 = {10, 2500, 500};
        autoL.coil = {0.05, 20, 80};
        p.push_back({"Automatic L (typical)", autoL});
        // A manual L of a roller coil and a variable capacitor, the capacitor
        // across the line (for high impedances).
        Tuner manualL;
        manualL.network = TunerNetwork::LSeriesLShuntCLine;
        manualL.cap1 = {10, 500, 2000};
        manualL.coil = {0.1, 30, 100};
        p.push_back({"Manual L (typical)", manualL});
        // A rig's built-in tuner: matches up to 3:1, no loss figure.
        Tuner rig;
        rig.network = TunerNetwork::Automatic;
        rig.autoMaxSwr = 3;
        p.push_back({"Rig's built-in tuner (typical)", rig});
        return p;
    }();
    return presets;
}

} // namespace varnok
