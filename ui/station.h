// The station: the tuner between the transmitter and the feedline, and the
// main window's SOURCE and PW IN. It belongs to the shack, not to a band
// table: it is remembered between starts in the user's settings
// (~/.config/varnok/varnok.ini, $XDG_CONFIG_HOME if set) and never written
// into a data file. A first start shows 50 and 100 and the default tuner.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "tuner/tuner.h"
#include "ui/stationfile.h"
#include "tuner/tunerlimits.h"

class QLineEdit;

namespace varnok {

class Station : public QObject {
    Q_OBJECT

  public:
    explicit Station(QObject *parent = nullptr);

    // The tuner as remembered, or the default one.
    const Tuner &GetTuner() const { return tuner_; }
    // Sets and remembers the tuner; Changed follows when it differs.
    void SetTuner(const Tuner &tuner);
    // What of the settings file was not taken as it was written, and what
    // was used instead ("CoilQ=0.5 is outside what the Tuner window holds
    // (1 to 100000); 1 is used"), until the tuner is set anew.
    const QStringList &Refused() const { return refused_; }

    // Puts the remembered SOURCE and PW IN into their boxes (before the
    // boxes have change handlers: no command runs); RememberBoxes keeps what
    // they hold then.
    void KeepBoxes(QLineEdit *source, QLineEdit *power);
    // Remembers what SOURCE and PW IN hold, each only when it reads as a
    // figure a station has (above 0 and below 10⁹), in its box form; the main
    // window does this when it closes, as it writes the last-state file.
    void RememberBoxes() const;

    // The tuner's place and the feed chain (StationFile's place, chain and
    // the keys kept of the file they came from), remembered in the settings.
    const StationFile &Feed() const { return feed_; }
    // Sets and remembers them; Changed follows.
    void SetFeed(const StationFile &feed);
    // Reads the remembered feed; `table` is asked for the feedline table
    // only when a section names a cable.
    void RestoreFeed(const std::function<LineTable()> &table);
    // The station file last opened or saved, "" for none.
    QString LastFile() const;
    void SetLastFile(const QString &path);

  signals:
    void Changed();

  private:
    Tuner tuner_;
    StationFile feed_;
    QStringList refused_;
    QLineEdit *source_ = nullptr;
    QLineEdit *power_ = nullptr;
};

// The tuner read from the settings group "Station", every figure within
// what the Tuner window holds (tuner/tunerlimits.h): a figure missing keeps
// the default's; one that is not a figure the tuner can use (not a number, not
// finite, not above 0) is refused and the default's kept; one outside the
// limits becomes the nearest within them, and one finer than their step is
// rounded to it. Each of these, naming the setting, goes into `refused`.
Tuner ReadTuner(QStringList *refused = nullptr);

// `value` as a control of `limits`' decimals holds it.
double HoldTo(double value, const FigureLimits &limits);

// The stable word a station file and the settings name a network by
// ("HighPassT", ...), and back.
QString TunerNetworkKey(TunerNetwork network);
std::optional<TunerNetwork> TunerNetworkFromKey(const QString &key);

// Presets of the Tuner window, in menu order; the first is the default.
struct TunerPreset {
    const char *name;
    Tuner tuner;
};
const std::vector<TunerPreset> &TunerPresets();

} // namespace varnok
