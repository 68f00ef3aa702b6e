// The station file: SOURCE, PW IN, the tuner, its place and the feed chain
// in a JSON file a ham can share.
//
//   {
//     "source_ohms": 50,
//     "power_w": 100,
//     "tuner_at": "transmitter",            // or "antenna"
//     "chain": [                            // from the antenna to the transmitter
//       {"line": "main"},                   // the main window's line (first when absent)
//       {"balun": {"ratio": 4, "loss_db": 0.2}},
//       {"line": {"z0": 50, "vf": 0.66, "loss_db_per_100ft": 1.1, "loss_mhz": 30,
//                 "length_ft": 10}},
//       {"line": {"cable": "RG-8X", "length_ft": 10}},
//       {"two_port": {"touchstone": "choke.s2p", "antenna_port": 1}}
//     ],
//     "tuner": {"network": "HighPassT", "coil_loss": "parallel",
//               "cap1": {"min": 10, "max": 250, "q": 2000}, "cap2": {...},
//               "coil": {"min": 0.1, "max": 30, "q": 100}, "balun": 1, "auto_max_swr": 3}
//   }
//
// Every key may be left out (a missing `tuner` is the default T, a missing
// part of it the default's). A `touchstone` path is relative to the station
// file's folder. Keys VARNOK does not know, at the top, in a chain element or
// in the tuner, are kept and written back on save. A file that cannot be read
// is refused with the key at fault and the reason.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

#include "chain/chainstation.h"
#include "core/linetable.h"

namespace varnok {

struct StationFile {
    std::optional<double> sourceOhms; // SOURCE, when the file gives it
    std::optional<double> powerW;     // PW IN, when the file gives it
    TunerPlace place = TunerPlace::Transmitter;
    FeedChain chain;                  // as the file gives it; the main line marked
    std::vector<QJsonObject> elementJson; // each element as read, for the keys kept
    Tuner tuner;
    QJsonObject json; // the whole file as read, for the keys kept
};

struct StationRead {
    std::optional<StationFile> station;
    QString error; // "chain[2].balun.ratio: not a number above 0"
};

// Reads a station file's bytes; `folder` is where relative Touchstone paths
// start, `table` the feedline table that cable names are looked up in.
StationRead ParseStation(const QByteArray &bytes, const QString &folder, const LineTable &table);
StationRead ReadStationFile(const QString &path, const LineTable &table);

// The station as JSON, Touchstone paths relative to `folder`.
QByteArray StationJson(const StationFile &station, const QString &folder);
// Writes it whole or not at all (QSaveFile); false with the reason.
bool WriteStationFile(const QString &path, const StationFile &station, QString &why);

// The feed part of a station (its place and chain) as the settings keep it,
// and back; an empty or unreadable text gives the main line alone.
QString FeedText(const StationFile &station);
StationFile FeedFromText(const QString &text, const LineTable &table);

} // namespace varnok
