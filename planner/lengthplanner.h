// The feedline length planner: which lengths of the present line let the
// station's tuner match every band, and at what loss. It scans the line's
// length over a range (lengthplan/) off the GUI thread, shows the scan as a
// picture (planchart.h) and lists the stretches of length where every band
// matches, best first. It follows the main window's boxes and the tuner after
// a short pause, abandoning a scan whose inputs changed, and never writes
// into the boxes except that Use (or a click on the picture) puts a length
// into LENGTH as typing would.
//
// lengthplanner.cpp builds the window and runs the scans; plannerlists.cpp
// fills the list of stretches and the rows that count, and uses a length;
// plannerrange.cpp keeps the range of lengths and the remembered settings;
// plannerexports.cpp saves and prints.
#pragma once

#include <QFutureWatcher>
#include <QMainWindow>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/state.h"
#include "core/units.h"
#include "lengthplan/lengthplan.h"
#include "planner/planchart.h"
#include "planner/planrows.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace varnok {

struct Boxes;
class ProjectBoxes;
class Station;

class LengthPlanner : public QMainWindow {
    Q_OBJECT

  public:
    // Pause after the last edit before the planner scans again, ms.
    static constexpr int kFollowDelayMs = 150;

    LengthPlanner(ProjectBoxes &project, QWidget *parent = nullptr);
    ~LengthPlanner() override;

    // The station's tuner; the default tuner until the program gives one.
    std::function<Tuner()> StationTuner;
    // Plans with the station's tuner and follows its changes.
    void SetStation(const Station *station);
    // Use for a section of the feed chain other than the main line: puts
    // `feet` into the length of chain element `element` (set by the program).
    std::function<void(std::size_t element, double feet)> UseSectionLength;
    // The section of the station's feed chain whose length is scanned: its
    // place in the chain from the antenna (PlanSections; the main line's by
    // default), chosen in the "Section" box.
    std::size_t Section() const;
    bool ChooseSection(std::size_t element);
    // The measured and modelled antennas to plan for after the bands, named
    // by their files (none by default).
    std::function<std::vector<PlanBand>()> MeasuredBands;

    // A box, the tuner or the measurements may have changed: scans again
    // after the pause (when the planner is shown next, if it is hidden now).
    void Follow();
    // Reads the inputs now; a change of anything but LENGTH abandons the scan
    // under way and starts a new one.
    void ScanNow();
    // Stops the scan under way; the picture keeps the last finished scan.
    void Stop();
    bool Scanning() const { return running_ != nullptr; }

    // The last finished scan and what it was of.
    const LengthPlan &Plan() const { return chart_->Picture().plan; }
    const PlanInputs &Inputs() const { return inputs_; }
    PlanChart *Chart() const { return chart_; }
    QTableWidget *RangeList() const { return ranges_; }
    // The rows of the last finished scan, and the list whose check boxes say
    // which of them count toward "All bands": the band table's bands by
    // default, not the measured or modelled antennas. Each choice is
    // remembered (by band number, or by the antenna's file name).
    const std::vector<PlanRow> &Rows() const { return rows_; }
    QListWidget *RowList() const { return rowList_; }
    // Whether `row` counts toward "All bands", as chosen or by default.
    bool RowCounts(const PlanRow &row) const;

    // The most lengths a scan takes, and the step the planner offers when a
    // scan would take more (0 when none is needed).
    static constexpr int kMostLengths = kPlanMaxLengths;
    double OfferedStep() const { return offeredStep_; }
    // Scans with the step offered (the Scan with a coarser step button).
    void UseOfferedStep();

    // Writes `feet` into LENGTH as typing it there and leaving the main
    // window would, in the unit LENGTH shows: the main window's change
    // handlers run, the sweep view follows, and the length is stored, so that
    // it stays when the main window is active again and Save writes it.
    void UseLength(double feet);
    // Use: the best length of the stretch chosen in the list (the first when
    // none is chosen). False when there is none.
    bool UseChosen();
    // The readout of the best length of stretch `row` of the list, as the
    // picture reads out all bands there (with the parts' stress); a row
    // chosen in the list shows it.
    void ReadChosen(int row);

    // Exports; each gives the reason of a failure in `why`.
    bool SavePicture(const QString &path, QSize size, QString *why) const; // PNG or SVG by ending
    bool SaveCsv(const QString &path, QString *why) const;
    bool SavePdf(const QString &path, QString *why) const;
    bool PrintTo(QPrinter &printer, QString *why) const;
    void PaintPicture(QPainter &p, const QRectF &area) const;
    // PaintPicture as the shared savers of ui/exports.h take it.
    std::function<void(QPainter &, const QRectF &)> Page() const;

    void SavePicture_Click();
    void SaveCsv_Click();
    void SavePdf_Click();
    void Print_Click();

    // A modal message with one OK button. Tests may replace it.
    std::function<void(const QString &title, const QString &text)> ShowMessage;
    // The save-file dialog: a path, or "" when the user cancels. Tests may replace it.
    std::function<QString(const QString &caption, const QString &suggested, const QString &filters,
                          QString *filter)>
        AskFileName;

  protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    struct Running {
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<std::atomic<int>> done;
        QFutureWatcher<LengthPlan> *watcher = nullptr;
        int total = 0;
    };

    PlanInputs ReadInputs(std::vector<PlanRow> *rows) const;
    double CurrentFeet() const;
    void Finished(Running *run, std::vector<PlanRow> rows);
    // A scan of more lengths than kMostLengths: not started; says so and
    // offers a coarser step.
    void TooLarge(const PlanInputs &in, long long lengths);
    void FillRanges();
    // The rows' names and check boxes into the list.
    void FillRowList();
    // A check box changed: the choice is remembered, and the picture, the
    // stretches and the scale follow, without scanning again.
    void RowToggled(QListWidgetItem *item);
    void CountsChanged();
    std::vector<bool> CountsOf(const std::vector<PlanRow> &rows) const;
    // The picture's title for the scan shown, in the unit shown.
    QString Title() const;
    void ShowProgress();
    void SaveFailed(const QString &path, const QString &why);
    void SaveSettings() const;
    void RestoreSettings();
    // The range of lengths into the From and To boxes, in the unit of the
    // main window's boxes.
    void ShowRange();
    // A box of the range edited: its figure, in the unit shown, into `feet`;
    // a range that would be reversed or empty is refused, the box put back
    // and the reason shown.
    void RangeEdited(QDoubleSpinBox *box, double &feet);

    ProjectBoxes &project_;
    const Global &g_;
    const Boxes &b_;
    PlanInputs inputs_;     // of the scan shown or under way
    bool haveInputs_ = false;
    QTimer follow_, progressTick_;
    std::unique_ptr<Running> running_;
    PlanChart *chart_;
    QTableWidget *ranges_;
    QDoubleSpinBox *from_, *to_;
    // The range of lengths, feet: kept here, so that switching the unit shown
    // and back leaves it as it was (the boxes round to their decimals).
    double fromFeet_ = kPlanFromFeet, toFeet_ = kPlanToFeet;
    LengthUnit rangeUnit_ = LengthUnit::Feet; // the unit the boxes show
    QLabel *step_, *readout_, *rangeNote_;
    QComboBox *section_;
    const Station *station_ = nullptr;
    std::size_t sectionElement_ = 0; // the chosen section's place, kept over refills
    bool sectionMain_ = true;
    FeedChain Chain() const; // the station's chain, resolved with the main window's line
    void FillSections();
    QProgressBar *progress_;
    QPushButton *stop_, *use_, *coarser_;
    QListWidget *rowList_;
    std::vector<PlanRow> rows_; // of the scan shown
    double stepOverride_ = 0;   // feet; 0: the step the line and bands need
    double offeredStep_ = 0;    // feet; the coarser step offered, 0: none
};

} // namespace varnok
