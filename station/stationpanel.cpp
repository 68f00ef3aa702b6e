/*
 * Carries out the Station menu. Each window is built on first use and held through a QPointer, so
 * a window that has been deleted reads as null and is built again; later uses only refresh it and
 * show it. Opening reads a station file against the current feedline table, then pushes SOURCE, PW
 * IN, the tuner and the feed into the Station and refreshes whichever windows exist. Saving
 * gathers the same pieces back from the Station and the two boxes.
 */
#include "station/stationpanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "station/chainwindow.h"
#include "station/tunerwindow.h"
#include "ui/boxes.h"
#include "ui/host.h"
#include "ui/station.h"

namespace varnok {

StationPanel::StationPanel(PanelHost &host, Station &station, QLineEdit *source, QLineEdit *power,
                           std::function<LineTable()> table, AskOpen askOpen)
    : host_(host), station_(station), source_(source), power_(power), table_(std::move(table)),
      askOpen_(std::move(askOpen)) {}

void StationPanel::mnuTuner_Click() {
    // Question and Followed are handed over only when the window is built, so the main window must
    // set them before the first click; later changes to them do not reach an existing window.
    if (!window_) {
        window_ = new TunerWindow(station_, host_.Window());
        window_->Question = Question;
        window_->Follow(Followed);
    }
    window_->Show(station_.GetTuner());
    host_.ShowForm(window_);
}

void StationPanel::mnuFeedChain_Click() {
    if (!chainWindow_) chainWindow_ = new ChainWindow(station_, host_.Window());
    else chainWindow_->Fill();
    host_.ShowForm(chainWindow_);
}

void StationPanel::mnuOpenStation_Click() {
    const QString last = station_.LastFile();
    // The dialog starts in the folder of the last station file, or with no folder when there is
    // none yet.
    const QString path = askOpen_(
        "Open station", last.isEmpty() ? QString() : QFileInfo(last).absolutePath(),
        "Station files (*.json);;All files (*)");
    if (!path.isEmpty()) OpenStation(path);
}

void StationPanel::mnuSaveStationAs_Click() {
    const QString last = station_.LastFile();
    const QString path = host_.AskSaveFileName("Save station as",
                                               last.isEmpty() ? QStringLiteral("station.json") : last,
                                               "Station files (*.json);;All files (*)");
    if (!path.isEmpty()) SaveStationAs(path);
}

bool StationPanel::OpenStation(const QString &path) {
    // Without a table getter, the file's cables are looked up in an empty LineTable.
    const StationRead r = ReadStationFile(path, table_ ? table_() : LineTable{});
    // A failed read returns before anything is set, so the boxes and the station keep their old
    // values.
    if (!r.station) {
        host_.Message("Open station", QStringLiteral("%1 was not read: %2")
                                          .arg(QDir::toNativeSeparators(path), r.error));
        return false;
    }
    const StationFile &s = *r.station;
    // SOURCE and PW IN are taken only where the file has them; otherwise the boxes keep what they
    // hold.
    if (s.sourceOhms) Show(source_, *s.sourceOhms);
    if (s.powerW) Show(power_, *s.powerW);
    station_.SetTuner(s.tuner);
    station_.SetFeed(s);
    station_.SetLastFile(QFileInfo(path).absoluteFilePath());
    // Windows already built are refreshed here; one not yet built reads the station when it is
    // built.
    if (window_) window_->Show(station_.GetTuner());
    if (chainWindow_) chainWindow_->Fill();
    return true;
}

bool StationPanel::SaveStationAs(const QString &path) {
    StationFile s = station_.Feed();
    // The chain is resolved with an empty table. elementJson is then resized to the chain's
    // length, truncated or padded, so it has one entry per element.
    s.chain = ResolveChain(s.chain, {});
    s.elementJson.resize(s.chain.size());
    const double source = Num(source_), power = Num(power_);
    // A box that reads zero, negative or not a number leaves the Feed's own value in place.
    if (source > 0) s.sourceOhms = source;
    if (power > 0) s.powerW = power;
    s.tuner = station_.GetTuner();
    QString why;
    if (!WriteStationFile(path, s, why)) {
        host_.Message("Save station as", QStringLiteral("%1 was not written: %2")
                                             .arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    station_.SetLastFile(QFileInfo(path).absoluteFilePath());
    return true;
}

void StationPanel::CloseWindows() {
    if (window_) window_->close();
    if (chainWindow_) chainWindow_->close();
}

} // namespace varnok
