// Where the antennas that are not band tables come from: measured files (an
// analyser's Touchstone or CSV file), remembered from one run to the next,
// NEC-2 models run through nec2c (a deck from a file, or the doublet form),
// and sweeps read straight from an analyser on a serial port, kept as a
// Touchstone file and then added as a measured file. The sweep view shows what this list holds after the bands; the list
// only reads, runs and remembers, and says when it changed.
//
// A file too large to read at once is read off the GUI thread while a window
// shows the reading and offers Cancel; a model run likewise, with its
// progress. Failures are told through ShowMessage and add nothing.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/analyser.h"
#include "core/measured.h"
#include "core/nec.h"

class QProgressDialog;
class QWidget;

namespace varnok {

class AnalyserDialog;
class AnalyserRead;
class DoubletForm;
class NecRun;

class AntennaSources : public QObject {
    Q_OBJECT

  public:
    // An antenna as the list holds it.
    struct Antenna {
        int id = 0;   // new for every reading: a changed id means new figures
        QString path; // absolute
        std::shared_ptr<const std::vector<MeasuredPoint>> points;
        bool modelled = false; // computed by nec2c: shown, not remembered
        // Where a model was computed (the bands' ranges, CoveredRanges): it
        // has figures there and nowhere between. Empty for a measurement,
        // which covers its whole range.
        std::vector<MhzRange> computed = {};
        // Where it was measured: behind how many elements of the feed chain,
        // from the antenna (0: at the antenna; -1: at the transmitter end,
        // behind all of them). The view carries it back to the antenna.
        int measuredAfter = 0;
    };
    // A remembered file that could not be read now, and why.
    struct Unread {
        QString path, reason;
    };

    // Measurements of more points than this are refused: up to it the view
    // stays responsive while the file is read and swept (bench/README.md),
    // and the points and their figures take about 250 MB.
    static constexpr std::size_t kMostMeasuredPoints = 1000000;
    // Files of more bytes than this are read off the GUI thread, with a
    // window that shows the reading and offers Cancel.
    static constexpr qint64 kReadInBackgroundBytes = qint64{1} << 20;
    // A model run estimated to take longer than this asks first, s.
    static constexpr double kAskAboveSeconds = 300;
    // Seconds per work unit that no machine running this program is slower
    // than: ten times what a loaded two-core laptop of 2020 takes (2.5e-9).
    // A run within kAskAboveSeconds even at this speed needs no measuring.
    static constexpr double kSlowestSecondsPerUnit = 2.5e-8;

    // `window` owns the progress windows, dialogs and the doublet form.
    explicit AntennaSources(QWidget *window);
    ~AntennaSources() override;

    const std::vector<Antenna> &Antennas() const { return antennas_; }
    const std::vector<Unread> &UnreadFiles() const { return unread_; }
    QStringList Paths() const;
    QStringList UnreadPaths() const;

    // Reads a measured antenna and adds it after the others; the same path
    // again reads the file afresh in its place. A file that cannot be read
    // adds nothing: ShowMessage tells the reader's error. Returns whether it
    // was added.
    bool AddMeasured(const QString &path);
    // Adds (or replaces, for the same path) the points under `path`; a
    // model with the ranges it was computed over.
    void AddPoints(const QString &path, std::vector<MeasuredPoint> points, bool modelled,
                   std::vector<MhzRange> computed = {});
    // Marks antenna `index` as measured behind `after` elements of the feed
    // chain (Antenna::measuredAfter), remembered with its path; false when
    // there is none.
    bool SetMeasuredAfter(int index, int after);
    // Drops antenna `index` (0.. in the order held); false when there is none.
    bool Remove(int index);
    // Takes unread file `index` off the remembered list; false when there is none.
    bool ForgetUnread(int index);
    // Reads the measurements remembered last time. Only a file that is
    // positively gone (no such file in a folder that can be read) is dropped;
    // one that cannot be read now stays on the list, unread.
    void LoadRemembered();
    // What LoadRemembered dropped and kept unread, as one message; empty when
    // every file was read. Taken once.
    QString TakeReloadReport();
    // Whether a file is being read off the GUI thread.
    bool Reading() const { return reading_; }

    // The file dialog, then AddMeasured.
    void AddMeasured_Click();
    // A file dialog: a deck (.nec) is run; nec2c's printed output or an
    // xnec2c CSV is read as a measured antenna.
    void AddModelled_Click();
    // The doublet form, built on first use, with segments short enough for
    // `highestMhz`.
    void ShowDoublet(double highestMhz);
    DoubletForm *Doublet() const { return doublet_; }
    // The bands' highest frequency changed: the open doublet form follows it
    // (keeping a deck the user edited). Nothing when the form was never shown.
    void SetDoubletHighestMhz(double highestMhz);

    // Runs nec2c on `deck` at BandSweeps(), one run per band, with a progress
    // window and Cancel, and adds the model under `path` (its deck, or a name
    // for a deck not saved). A failed or cancelled run adds nothing; a
    // failure shows nec2c's own message, a missing nec2c how to install it.
    // Before it runs, the deck is checked (CheckNecDeck): a wire of zero
    // length or without segments is refused with a message naming it;
    // segments longer than λ/20 at the highest frequency, and a run that
    // would take longer than kAskAboveSeconds, are told and run only when
    // the user chooses "Run anyway".
    // Returns at once; false when no run was started.
    bool RunModel(const QString &path, const std::string &deck);
    bool ModelRunning() const { return run_ != nullptr; }
    // Stops a run under way, as its Cancel button does.
    void CancelModel();

    // Reads a sweep from the analyser on `port` (a listed name or a device
    // path) with a progress window ("AnalyserProgress") and Cancel, the
    // windows answering meanwhile; keeps it as a Touchstone file in the
    // working folder (AnalyserFileName: never over another file) and adds
    // that file as a measured antenna. A failed or cancelled reading adds
    // nothing and writes nothing; a failure says why. Returns at once; false
    // when no reading was started.
    bool ReadAnalyser(const QString &port, AnalyserKind kind, const AnalyserSweep &sweep);
    bool AnalyserRunning() const { return analyser_ != nullptr; }
    void CancelAnalyser();
    // The file the last reading was kept in ("" before one).
    QString LastAnalyserFile() const { return lastAnalyserFile_; }
    // The dialog of port, kind, range and points, built on first use, its
    // range set to `fromMhz` .. `toMhz` (the bands' span).
    void ReadAnalyser_Click(double fromMhz, double toMhz);
    AnalyserDialog *Analyser() const { return analyserDialog_; }
    // Seconds an answer may keep a reading waiting (tests shorten it).
    double AnalyserAnswerSeconds;

    // --- hooks: the defaults do the real thing; tests may replace them ---
    // Reads a measured file; may run on any thread.
    std::function<Measurement(const QString &path)> ReadMeasurement;
    // nec2c's path, or "" when it is not installed.
    std::function<QString()> FindNec2c;
    // A modal message with one OK button.
    std::function<void(const QString &title, const QString &text)> ShowMessage;
    // The open-file dialog: a path, or "" when the user cancels.
    std::function<QString(const QString &caption, const QString &folder, const QString &filters)>
        AskOpenFileName;
    // A question with "Run anyway" and "Cancel" (the default): true to run.
    std::function<bool(const QString &title, const QString &text)> AskRunAnyway;
    // Seconds a work unit of nec2c at `program` takes on this machine
    // (NecWorkUnits), 0 when unknown: measured once by MeasureNec2cSpeed and
    // remembered for that program as long as it is the same file.
    std::function<double(const QString &program)> Nec2cSecondsPerUnit;
    // The frequencies a model is computed at, one sweep per band (set by the view).
    std::function<std::vector<NecSweep>()> BandSweeps;

  signals:
    // An antenna was added, replaced or removed, or the unread list changed.
    void Changed();

  private:
    // Reads `path` through ReadMeasurement: at once when it is small, else on
    // another thread while a progress window ("SweepReadProgress") offers
    // Cancel and the windows keep answering. Empty when the user cancelled.
    // A measurement of more than kMostMeasuredPoints points comes back as an
    // error that says so.
    std::optional<Measurement> ReadWatched(const QString &path);
    // Whether `deck` may run: CheckNecDeck's refusal told, its warnings and a
    // long estimate asked about.
    bool DeckAccepted(const QString &name, const QString &program, const std::string &deck,
                      const std::vector<NecSweep> &sweeps);
    // The default of Nec2cSecondsPerUnit.
    static double RememberedNec2cSpeed(const QString &program);
    // The shown measured files, then the unread ones, into the settings.
    void Remember() const;

    QWidget *window_;
    std::vector<Antenna> antennas_;
    std::vector<Unread> unread_;
    int nextId_ = 1;
    QString reloadReport_;
    bool reading_ = false;
    NecRun *run_ = nullptr;
    QProgressDialog *progress_ = nullptr;
    DoubletForm *doublet_ = nullptr;
    AnalyserRead *analyser_ = nullptr;
    QProgressDialog *analyserProgress_ = nullptr;
    AnalyserDialog *analyserDialog_ = nullptr;
    QString lastAnalyserFile_;
};

} // namespace varnok
