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
#include <span>
#include <vector>

#include "antennas/antennasources.h"
#include "core/state.h"
#include "sweep/sweepdata.h"
#include "ui/exports.h"
#include "tuner/stationsweep.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPrinter;
class QTabWidget;
class QTableWidget;

namespace varnok {

struct Boxes;
class ProjectBoxes;
class Station;
class SweepChart;
class DoubletForm;

class SweepView : public QMainWindow {
    Q_OBJECT

    // First, for the hooks below refer into it.
    AntennaSources *sources_;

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
    // Reads the inputs and, where they changed, sweeps and redraws. The
    // inputs are the main window's boxes and, once SetStation gave it, the
    // station's feed chain: every band and measurement is carried through
    // the whole chain, the tuner at its place.
    void RecomputeNow();

    const SweepResults &Results() const { return results_; }
    // The station (tuner, SOURCE and PW IN) at every point of every band and
    // measurement, and its band table columns and CSV columns; none before
    // SetStation.
    void SetStation(const Station *station);
    const std::vector<std::vector<StationPoint>> &StationPoints() const {
        EnsureStation();
        return stationPoints_;
    }
    SweepChart *Chart(Page page) const;
    QTableWidget *Table() const {
        EnsureStation();
        return table_;
    }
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

    // --- antennas that are not band tables (antennas/antennasources.h) ---
    // Measured and modelled antennas are shown after the bands in every page
    // and export, in the order of the list.
    AntennaSources &Sources() const { return *sources_; }
    bool AddMeasured(const QString &path);
    bool RemoveMeasured(int index);
    // The paths of the antennas shown, in order.
    QStringList MeasuredPaths() const;
    // Fills band `band` (1..10) of the main window from measurement `index`:
    // the band number first, then the start frequency with R and X measured
    // there and the end frequency with R and X there, each interpolated
    // between the measured points (MeasuredAt; R and X to the milliohm),
    // written into the boxes as typing would (ProjectBoxes::TypeIn): they
    // stay when the main window is active again, and Save writes them. The
    // range must lie inside the measurement and start below its end, above
    // 0 MHz, and for a model inside one of the ranges it was computed over
    // (never across a gap between bands). Gives the reason of a refusal in
    // `why`.
    bool UseAsBand(int index, double startMhz, double endMhz, int band, QString *why);
    // The remembered measurements that could not be read when the view was
    // built: kept on the list, marked in the Remove menu, and read again when
    // the view is next built.
    QStringList UnreadMeasuredPaths() const;
    bool ForgetUnread(int index);
    // What the loading of the remembered measurements at construction dropped
    // (files gone) and kept unread, as one message; empty when every file was
    // read. Taken once.
    QString TakeReloadReport();

    void AddMeasured_Click();
    // Marks measurement `index` as measured behind `after` elements of the
    // feed chain (0: at the antenna; -1: at the transmitter end): the view
    // carries it back to the antenna (ChainBack), shows and uses the
    // antenna's own impedance, and says so in its name. Remembered.
    bool SetMeasuredAfter(int index, int after);
    void MeasuredWhere_Click(); // the dialog, then SetMeasuredAfter
    void UseAsBand_Click(); // the dialog of measurement, range and band, then UseAsBand

    static constexpr std::size_t kMostMeasuredPoints = AntennaSources::kMostMeasuredPoints;
    static constexpr qint64 kReadInBackgroundBytes = AntennaSources::kReadInBackgroundBytes;

    // Whether a large measurement is still being swept off the GUI thread.
    bool Sweeping() const { return results_.Sweeping(); }
    // Sweeps of large measurements started off the GUI thread so far.
    int BackgroundSweeps() const { return backgroundSweeps_; }

    // Modelled antennas: a deck run through nec2c at the sweep points of
    // every band that has a start frequency (AntennaSources::RunModel).
    bool RunModel(const QString &path, const std::string &deck);
    bool ModelRunning() const;
    void CancelModel();
    void AddModelled_Click();
    void Doublet_Click(); // the doublet form, built on first use
    // The analyser dialog (AntennaSources::ReadAnalyser_Click), its range
    // the span of the bands.
    void ReadAnalyser_Click();
    DoubletForm *Doublet() const;

    // The hooks of the antenna list, here for the view's tests: the reader of
    // a measured file, nec2c's path, the modal message and the open-file
    // dialog. Tests may replace them.
    std::function<Measurement(const QString &path)> &ReadMeasurement;
    std::function<QString()> &FindNec2c;
    std::function<void(const QString &title, const QString &text)> &ShowMessage;
    std::function<QString(const QString &caption, const QString &folder, const QString &filters)>
        &AskOpenFileName;
    // The save-file dialog: a path, or "" when the user cancels; `filter`
    // is the chosen one of `filters`. Tests may replace it.
    std::function<QString(const QString &caption, const QString &suggested, const QString &filters,
                          QString *filter)>
        AskFileName;

  signals:
    // A measured or modelled antenna was added, read again or removed.
    void MeasurementsChanged();

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void BuildMenu();
    // Sweeps off the GUI thread what the last Update left; one sweep at a time
    // per measurement, the newest request waiting for it.
    void StartSweeps();
    void RunSweep(MeasuredSweepJob job);
    void MeasuredChanged(); // sweeps again, updates the menu
    void FillRemoveMenu();
    bool Sweep(); // RecomputeNow: whether the figures changed
    // The station's figures (the tuner along every swept band) and the band
    // table follow a change only when something shows them: the Station
    // and Table pages, the readout of a point, the exports. An edit seen on
    // the SWR or Smith page sweeps the line alone.
    void StationChanged();      // the sweep, the station or the chain changed
    bool StationShown() const;  // the page in front (Station, Table) shows them
    void EnsureStation() const; // brings them up to date if they are not
    void SweepStation() const;
    void FillTable() const;
    // The chain's elements' losses at the points of band `band` (points ×
    // elements, chain/chainsweep.h): the sweep's, or with the tuner at the
    // antenna the station's.
    std::span<const double> ElementLoss(int band) const;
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
    QAction *modelInBands_ = nullptr; // View, Modelled antennas in the bands' panels
    QLabel *readout_;
    QLabel *lossNote_; // where the loss comes from
    std::set<int> sweepsRunning_;                   // measurement ids
    std::map<int, MeasuredSweepJob> sweepsWaiting_; // by measurement id
    int backgroundSweeps_ = 0;
    QMenu *removeMenu_ = nullptr;
    QAction *useAsBand_ = nullptr;
    QAction *measuredWhere_ = nullptr;
    const Station *station_ = nullptr;
    // Kept up to date on demand (EnsureStation).
    mutable bool stationStale_ = true;
    mutable std::vector<std::vector<StationPoint>> stationPoints_; // per entry of results_.Bands()
    mutable std::vector<StationSummary> stationSummaries_;
    mutable std::vector<std::vector<double>> stationLoss_; // per band, with the tuner at the antenna
};

} // namespace varnok
