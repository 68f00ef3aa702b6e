#include "ui/station.h"

#include <QLineEdit>

#include <cmath>
#include <optional>

#include "core/figuretext.h"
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

// The numbers of a tuner, with their keys and the limits the Tuner window
// holds them to, in one table for reading and writing alike.
struct NumberKey {
    const char *key;
    double Tuner::*plain;
    PartRange Tuner::*part;
    double PartRange::*field;
    const FigureLimits *limits;
};
constexpr NumberKey kNumberKeys[] = {
    {"Cap1Min", nullptr, &Tuner::cap1, &PartRange::min, &kCapacitorPfLimits},
    {"Cap1Max", nullptr, &Tuner::cap1, &PartRange::max, &kCapacitorPfLimits},
    {"Cap1Q", nullptr, &Tuner::cap1, &PartRange::q, &kPartQLimits},
    {"Cap1Rating", nullptr, &Tuner::cap1, &PartRange::rating, &kCapacitorRatingLimits},
    {"Cap2Min", nullptr, &Tuner::cap2, &PartRange::min, &kCapacitorPfLimits},
    {"Cap2Max", nullptr, &Tuner::cap2, &PartRange::max, &kCapacitorPfLimits},
    {"Cap2Q", nullptr, &Tuner::cap2, &PartRange::q, &kPartQLimits},
    {"Cap2Rating", nullptr, &Tuner::cap2, &PartRange::rating, &kCapacitorRatingLimits},
    {"CoilMin", nullptr, &Tuner::coil, &PartRange::min, &kCoilUhLimits},
    {"CoilMax", nullptr, &Tuner::coil, &PartRange::max, &kCoilUhLimits},
    {"CoilQ", nullptr, &Tuner::coil, &PartRange::q, &kPartQLimits},
    {"CoilRating", nullptr, &Tuner::coil, &PartRange::rating, &kCoilRatingLimits},
    {"Balun", &Tuner::balun, nullptr, nullptr, &kBalunLimits},
    {"AutoMaxSwr", &Tuner::autoMaxSwr, nullptr, nullptr, &kAutoMaxSwrLimits},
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

namespace {

// What the settings file holds for a key, as a message may quote it:
// printable, and short.
QString Quoted(const QString &text) {
    constexpr int kLongest = 24;
    QString q;
    for (const QChar c : text.left(kLongest)) q += c.isPrint() ? c : QChar('?');
    if (text.size() > kLongest) q += QStringLiteral("\u2026");
    return q;
}

QString FigureText(double v, const FigureLimits &limits) {
    return QString::fromStdString(FixedFigure(v, limits.decimals, true));
}

} // namespace

double HoldTo(double value, const FigureLimits &limits) {
    // As a QDoubleSpinBox of these decimals holds it.
    return QString::number(value, 'f', limits.decimals).toDouble();
}

Tuner ReadTuner(QStringList *refused) {
    Tuner t;
    StationSettings s;
    const auto tell = [refused](const QString &text) {
        if (refused) *refused << text;
    };
    if (s.contains("Network")) {
        const QString network = s.value("Network").toString();
        bool known = false;
        for (const NetworkKey &n : kNetworkKeys)
            if (network == QLatin1String(n.key)) {
                t.network = n.network;
                known = true;
            }
        if (!known)
            tell(QStringLiteral("Network=%1 is not a network VARNOK knows; %2 is used")
                     .arg(Quoted(network), QString::fromUtf8(TunerNetworkName(t.network))));
    }
    if (s.contains("CoilLoss")) {
        const QString loss = s.value("CoilLoss").toString();
        if (loss == "Series") t.coilLoss = CoilLoss::Series;
        else if (loss != "Parallel")
            tell(QStringLiteral("CoilLoss=%1 is neither Series nor Parallel; Parallel is used")
                     .arg(Quoted(loss)));
    }
    for (const NumberKey &k : kNumberKeys) {
        if (!s.contains(k.key)) continue;
        const QString text = s.value(k.key).toString();
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        double &field = Field(t, k);
        const FigureLimits &limits = *k.limits;
        const QString setting = QStringLiteral("%1=%2").arg(QLatin1String(k.key), Quoted(text));
        const Held kind = ok ? HoldKind(v, limits) : Held::Default;
        if (kind == Held::Default) {
            tell(QStringLiteral("%1 is not a figure the tuner can use; the default %2 is used")
                     .arg(setting, FigureText(field, limits)));
            continue;
        }
        const double held = HoldTo(Nearest(v, limits), limits);
        if (kind == Held::Nearest)
            tell(QStringLiteral("%1 is outside what the Tuner window holds (%2 to %3); %4 is used")
                     .arg(setting, FigureText(limits.lowest, limits),
                          FigureText(limits.highest, limits), FigureText(held, limits)));
        else if (held != v)
            tell(QStringLiteral("%1 has more decimals than the Tuner window holds; %2 is used")
                     .arg(setting, FigureText(held, limits)));
        field = held;
    }
    return t;
}

Station::Station(QObject *parent) : QObject(parent) { tuner_ = ReadTuner(&refused_); }

void Station::SetTuner(const Tuner &tuner) {
    if (Same(tuner, tuner_)) return;
    tuner_ = tuner;
    refused_.clear(); // what the settings file held is written over now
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
