// The sweep view: a window of its own that shows the bands of the project
// through the main window's feedline, swept finely through the exact line
// model: SWR against frequency band by band, a Smith chart and a band table,
// with a readout of the point under the mouse and exports of every picture
// and of the figures. It follows every edit of the boxes it depends on after
// a short pause, and never writes into them, except that "Use as band" fills
// one band's entries from a measured antenna as typing would.
//
// Measured antennas (an analyser's Touchstone or CSV file) are carried through
// the same feedline point by point and shown after the bands in every page
// and export. The view remembers their paths and loads them again when it is
// next built. Modelled antennas (a NEC-2 deck run through nec2c at the bands'
// sweep points) are shown the same way, for the session.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/state.h"
#include "sweep/sweepdata.h"
#include "ui/exports.h"
#include "tuner/stationsweep.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressDialog;
class QTabWidget;
class QTableWidget;

namespace varnok {

struct Boxes;
class ProjectBoxes;
class Station;
class SweepChart;
class NecRun;
class DoubletForm;

class SweepView : public QMainWindow {
    Q_OBJECT

  public:
    // The pages of the view, in the order of its tabs.
    enum class Page { Swr, Smith, Table, Station };

    // Pause after the last edit before the view sweeps again, ms: typing a
    // number sweeps once, not once per key.
    static constexpr int kFollowDelayMs = 150;

    SweepView(ProjectBoxes &project, QWidget *parent = nullptr);
    ~SweepView() override;

    // A box or the state may have changed: sweeps again after the pause
    // (at once when the view is shown next, if it is hidden now).
    void Follow();
    // Reads the inputs and, where they changed, sweeps and redraws.
    void RecomputeNow();

    const SweepResults &Results() const { return results_; }
    // The station (tuner, SOURCE and PW IN) at every point of every band and
    // measurement, and its band table columns and CSV columns; none before
    // SetStation.
    void SetStation(const Station *station);
    const std::vector<std::vector<StationPoint>> &StationPoints() const { return stationPoints_; }
    SweepChart *Chart(Page page) const;
    QTableWidget *Table() const { return table_; }
    Page CurrentPage() const;
    void ShowPage(Page page);

    // The picture of a page drawn into `area` of any paint device.
    void PaintPage(Page page, QPainter &p, const QRectF &area) const;

    // Exports; each gives the reason of a failure in `why`.
    // A picture of a page as PNG or SVG, by the file name's ending.
    bool SavePicture(Page page, const QString &path, QSize size, QString *why) const;
    bool SavePdf(const QString &path, QString *why) const; // one page each
    bool SaveCsv(const QString &path, QString *why) const; // the fine sweep of every band
    bool PrintTo(QPrinter &printer, QString *why) const;

    // The menu entries: a file dialog (or print dialog), then the export.
    void SavePicture_Click();
    void SavePdf_Click();
    void SaveCsv_Click();
    void Print_Click();

    // --- measured antennas ---
    // Reads a measured antenna and shows it after the bands; the same path
    // again reads the file afresh in its place. A file that cannot be read
    // adds nothing: the message hook tells the reader's error. Returns whether
    // it was added.
    bool AddMeasured(const QString &path);
    // Drops measurement `index` (0.. in the order shown); false when there is none.
    bool RemoveMeasured(int index);
    // The paths of the measurements shown, in order.
    QStringList MeasuredPaths() const;
    // Fills band `band` (1..10) of the main window from measurement `index`:
    // the band number first, then the start frequency with R and X measured
    // there and the end frequency with R and X there, each interpolated
    // between the measured points (MeasuredAt; R and X to the milliohm),
    // written into the boxes as typing would (ProjectBoxes::TypeIn): they
    // stay when the main window is active again, and Save writes them. The range must lie inside the
    // measurement and start below its end, above 0 MHz. Gives the reason of a
    // refusal in `why`.
    bool UseAsBand(int index, double startMhz, double endMhz, int band, QString *why);
    // The remembered measurements that could not be read when the view was
    // built (a folder without permission, a drive not mounted): kept on the
    // list, marked in the Remove menu, and read again when the view is next
    // built. Only a file that is positively gone (no such file in a folder
    // that can be read) is dropped.
    QStringList UnreadMeasuredPaths() const;
    // Takes unread measurement `index` off the list, as the user asks; false
    // when there is none.
    bool ForgetUnread(int index);
    // What the loading of the remembered measurements at construction dropped
    // (files gone) and kept unread, as one message; empty when every file was
    // read. Taken once.
    QString TakeReloadReport();

    void AddMeasured_Click(); // the file dialog, then AddMeasured
    void UseAsBand_Click();   // the dialog of measurement, range and band, then UseAsBand

    // Measurements of more points than this are refused: up to it the view
    // stays responsive while the file is read and swept (bench/README.md),
    // and the points and their figures take about 250 MB.
    static constexpr std::size_t kMostMeasuredPoints = 1000000;
    // Files of more bytes than this are read off the GUI thread, with a
    // window that shows the reading and offers Cancel.
    static constexpr qint64 kReadInBackgroundBytes = qint64{1} << 20;

    // Whether a large measurement is still being swept off the GUI thread.
    bool Sweeping() const { return results_.Sweeping(); }
    // Sweeps of large measurements started off the GUI thread so far.
    int BackgroundSweeps() const { return backgroundSweeps_; }

    // Reads a measured file (ReadMeasuredFile); may run on any thread. Tests
    // may replace it.
    std::function<Measurement(const QString &path)> ReadMeasurement;
    // --- modelled antennas (NEC-2 decks run through nec2c) ---
    // Runs nec2c on `deck` at the sweep points of every band that has a start
    // frequency, one run per band, with a progress window and Cancel, and
    // adds the model like a measured antenna under `path` (its deck, or a
    // name for a deck not saved). A failed or cancelled run adds nothing; a
    // failure shows nec2c's own message, a missing nec2c how to install it.
    // Returns at once; false when no run was started.
    bool RunModel(const QString &path, const std::string &deck);
    bool ModelRunning() const { return run_ != nullptr; }
    // Stops a run under way, as its Cancel button does.
    void CancelModel();
    // A file dialog: a deck (.nec) is run; nec2c's printed output or an
    // xnec2c CSV is read as a measured antenna.
    void AddModelled_Click();
    void Doublet_Click(); // the doublet form, built on first use
    DoubletForm *Doublet() const { return doublet_; }
    // nec2c's path, or "" when it is not installed. Tests may replace it.
    std::function<QString()> FindNec2c;

    // A modal message with one OK button. Tests may replace it.
    std::function<void(const QString &title, const QString &text)> ShowMessage;
    // The save-file dialog: a path, or "" when the user cancels; `filter`
    // is the chosen one of `filters`. Tests may replace it.
    std::function<QString(const QString &caption, const QString &suggested, const QString &filters,
                          QString *filter)>
        AskFileName;
    // The open-file dialog: a path, or "" when the user cancels. Tests may replace it.
    std::function<QString(const QString &caption, const QString &folder, const QString &filters)>
        AskOpenFileName;

  signals:
    // A measured or modelled antenna was added, read again or removed.
    void MeasurementsChanged();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    // A measured antenna as the view holds it.
    struct MeasuredFile {
        int id = 0;
        QString path; // absolute
        std::shared_ptr<const std::vector<MeasuredPoint>> points;
        bool modelled = false; // computed by nec2c: shown, not remembered
    };

    // A remembered file that could not be read now, and why.
    struct UnreadFile {
        QString path, reason;
    };

    void BuildMenu();
    // Reads `path` through ReadMeasurement: at once when it is small, else on
    // another thread while a progress window ("SweepReadProgress") offers
    // Cancel and the windows keep answering. Empty when the user cancelled.
    // A measurement of more than kMostMeasuredPoints points comes back as an
    // error that says so.
    std::optional<Measurement> ReadWatched(const QString &path);
    // Sweeps off the GUI thread what the last Update left; one sweep at a time
    // per measurement, the newest request waiting for it.
    void StartSweeps();
    void RunSweep(MeasuredSweepJob job);
    void RememberMeasured() const; // the shown paths, then the unread ones, into the settings
    void MeasuredChanged();        // remembers the list, sweeps again, updates the menu
    // Adds (or replaces, for the same path) the points under `path`.
    void AddPoints(const QString &path, std::vector<MeasuredPoint> points, bool modelled);
    // The paths to load again next time: the measured files, not the models.
    QStringList RememberedPaths() const;
    void FillRemoveMenu();
    void LoadRemembered();
    void FillTable();
    void SweepStation(); // the tuner along every swept band
    void ApplyShown();
    void SaveSettings() const;
    void RestoreSettings();
    QString PictureTitle(Page page) const;
    std::vector<PaintPicture> AllPages() const;
    // Tells the user why a save failed.
    void SaveFailed(const QString &path, const QString &why);

    ProjectBoxes &project_;
    const Boxes &b_;
    SweepResults results_;
    QTimer follow_;
    QTabWidget *tabs_;
    SweepChart *swr_, *smith_, *stationChart_;
    QTableWidget *table_;
    QCheckBox *showTx_, *showAnt_;
    QLabel *readout_;
    QLabel *lossNote_; // where the loss comes from
    std::vector<MeasuredFile> measured_;
    std::vector<UnreadFile> unread_;
    int nextMeasuredId_ = 1;
    QString reloadReport_;
    std::set<int> sweepsRunning_;                   // measurement ids
    std::map<int, MeasuredSweepJob> sweepsWaiting_; // by measurement id
    int backgroundSweeps_ = 0;
    bool reading_ = false; // a file is being read off the GUI thread
    QMenu *removeMenu_ = nullptr;
    QAction *useAsBand_ = nullptr;
    NecRun *run_ = nullptr;
    QProgressDialog *progress_ = nullptr;
    DoubletForm *doublet_ = nullptr;
    const Station *station_ = nullptr;
    std::vector<std::vector<StationPoint>> stationPoints_; // per entry of results_.Bands()
    std::vector<StationSummary> stationSummaries_;
};

} // namespace varnok
