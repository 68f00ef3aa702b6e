/*
 * Plans feedline lengths: it reads the main window's boxes, the station's tuner and feed chain,
 * and any measured antennas into PlanInputs, scans a range of lengths on the compute pool, and
 * shows the finished LengthPlan in the chart and the list of stretches. Edits to watched boxes
 * restart a single-shot timer, and its timeout calls ScanNow. ScanNow compares the new inputs with
 * those of the scan shown or under way: a match only moves the LENGTH mark, while a change cancels
 * the scan under way and starts a new one. Only the scan held in running_ may reach Finished; a
 * scan whose length count passes kMostLengths is not started, and TooLarge offers a coarser step
 * instead.
 */
#include "planner/lengthplanner.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "planner/plansection.h"
#include "core/numtext.h"
#include "linemath/sweepcsv.h"
#include "ui/boxes.h"
#include "ui/exports.h"
#include "ui/menuentries.h"
#include "ui/project.h"
#include "ui/settings.h"
#include "ui/station.h"
#include "ui/workpools.h"

namespace varnok {

namespace {

const QString kHint =
    QStringLiteral("Point at the picture for a band's figures at that length; click to use the length.");

// Loads are compared exactly, value by value, so any change in a band's figures counts as
// different and forces a new scan.
bool SameBand(const PlanBand &a, const PlanBand &b) {
    if (a.name != b.name || a.lineStartMhz != b.lineStartMhz || a.mhz != b.mhz ||
        a.load.size() != b.load.size())
        return false;
    for (std::size_t i = 0; i < a.load.size(); ++i)
        if (a.load[i].Re != b.load[i].Re || a.load[i].Im != b.load[i].Im) return false;
    return true;
}

// The lengths a scan of `in` takes.
long long LengthCount(const PlanInputs &in) {
    // A step that is zero, negative or NaN, or a range whose end is below its start, fails these
    // tests and yields 0 lengths. Such a count never exceeds kMostLengths.
    if (!(in.stepFeet > 0) || !(in.toFeet >= in.fromFeet)) return 0;
    // The 1e-6 keeps floating error from dropping the last length. From 0 to 10 in steps of 0.5:
    // 10/0.5 = 20, floor(20 + 1e-6) = 20, plus 1 gives 21 lengths.
    const double n = std::floor((in.toFeet - in.fromFeet) / in.stepFeet + 1e-6) + 1;
    // Counts too large for long long are clamped to its maximum instead of overflowing in the
    // cast.
    return n < 9e18 ? static_cast<long long>(n) : std::numeric_limits<long long>::max();
}

// The finest round step coarser than the scan's that keeps a scan of `in`
// within `most` lengths; 0 when none does.
double CoarserStep(PlanInputs in, long long most) {
    // `in` is a copy, so trying steps here leaves the caller's inputs untouched.
    const double fine = in.stepFeet;
    // The candidates ascend, so the first one that fits is the finest. Example: a fine step of
    // 0.05 over 0 to 1000 with most = 10000. Step 0.1 gives 10001 lengths and is too many; 0.2
    // gives 5001 and is returned.
    for (double step : {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
        if (step <= fine) continue;
        in.stepFeet = step;
        if (LengthCount(in) <= most) return step;
    }
    // Even a step of 100 leaves too many lengths, so no step can be offered and only a shorter
    // range helps.
    return 0;
}

bool SameRange(const PartRange &a, const PartRange &b) {
    return a.min == b.min && a.max == b.max && a.q == b.q;
}

// Whether a scan of `a` shows the same as one of `b`.
bool SameInputs(const PlanInputs &a, const PlanInputs &b) {
    // Tuner fields not compared here are left out on purpose. A change to those alone counts as
    // the same scan, and ScanNow then only refreshes the tuner copy.
    const ExactFeedline &p = a.line, &q = b.line;
    const Tuner &s = a.tuner, &t = b.tuner;
    if (!(p.r0 == q.r0 && p.vf == q.vf && p.lossDb100 == q.lossDb100 && p.lossMhz == q.lossMhz &&
          p.table == q.table && a.sourceOhms == b.sourceOhms && a.watts == b.watts && a.fromFeet == b.fromFeet &&
          a.toFeet == b.toFeet && a.stepFeet == b.stepFeet && s.network == t.network &&
          SameRange(s.cap1, t.cap1) && SameRange(s.cap2, t.cap2) && SameRange(s.coil, t.coil) &&
          s.coilLoss == t.coilLoss && s.balun == t.balun && s.autoMaxSwr == t.autoMaxSwr &&
          a.bands.size() == b.bands.size() && p.lengthFeet == q.lengthFeet &&
          SameChain(a.before, b.before) && SameChain(a.after, b.after) && a.place == b.place &&
          a.before.size() == b.before.size() && a.after.size() == b.after.size()))
        return false;
    // Indexing b.bands is in range because the sizes were found equal above.
    for (std::size_t i = 0; i < a.bands.size(); ++i)
        if (!SameBand(a.bands[i], b.bands[i])) return false;
    return true;
}

} // namespace

LengthPlanner::LengthPlanner(ProjectBoxes &project, QWidget *parent)
    : QMainWindow(parent), project_(project), g_(project.State()), b_(project.Box()) {
    setObjectName("LengthPlanner");
    setWindowTitle("Feedline length planner - VARNOK");
    setWindowFlag(Qt::Window);
    // Defaults until the program supplies its own: a default tuner and no measured antennas.
    StationTuner = [] { return Tuner{}; };
    MeasuredBands = [] { return std::vector<PlanBand>{}; };
    ShowMessage = [this](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
        box.exec();
    };
    AskFileName = [this](const QString &caption, const QString &suggested, const QString &filters,
                         QString *filter) {
        return QFileDialog::getSaveFileName(this, caption, suggested, filters, filter);
    };

    auto *client = new QWidget(this);
    client->setObjectName("PlannerClient");
    auto *column = new QVBoxLayout(client);

    auto *controls = new QHBoxLayout;
    from_ = new QDoubleSpinBox(client);
    from_->setObjectName("spnPlannerFrom");
    to_ = new QDoubleSpinBox(client);
    to_->setObjectName("spnPlannerTo");
    // Without keyboard tracking, valueChanged fires only when editing ends. A range is then not
    // refused or rescanned half-typed.
    for (QDoubleSpinBox *box : {from_, to_})
        box->setKeyboardTracking(false);
    // rangeUnit_ must be set before ShowRange, which shows the range in that unit. ScanNow later
    // compares it with the project's unit to notice a switch.
    rangeUnit_ = project_.Unit();
    ShowRange();
    auto *fromLabel = new QLabel("Lengths &from", client);
    fromLabel->setBuddy(from_);
    auto *toLabel = new QLabel("&to", client);
    toLabel->setBuddy(to_);
    step_ = new QLabel(client);
    step_->setObjectName("PlannerStep");
    step_->setWordWrap(true);
    coarser_ = new QPushButton(client);
    coarser_->setObjectName("btnPlannerCoarser");
    coarser_->hide();
    progress_ = new QProgressBar(client);
    progress_->setObjectName("PlannerProgress");
    progress_->setRange(0, 100);
    progress_->setMaximumWidth(220);
    stop_ = new QPushButton("&Stop", client);
    stop_->setObjectName("btnPlannerStop");
    stop_->setEnabled(false);
    section_ = new QComboBox(client);
    section_->setObjectName("cboPlannerSection");
    auto *sectionLabel = new QLabel("S&ection", client);
    sectionLabel->setBuddy(section_);
    controls->addWidget(sectionLabel);
    controls->addWidget(section_);
    controls->addWidget(fromLabel);
    controls->addWidget(from_);
    controls->addWidget(toLabel);
    controls->addWidget(to_);
    controls->addSpacing(12);
    controls->addWidget(step_, 1);
    controls->addWidget(coarser_);
    controls->addWidget(progress_);
    controls->addWidget(stop_);
    column->addLayout(controls);
    rangeNote_ = new QLabel(client);
    rangeNote_->setObjectName("PlannerRangeNote");
    rangeNote_->setWordWrap(true);
    rangeNote_->setStyleSheet(QStringLiteral("color: #a01010"));
    rangeNote_->hide();
    column->addWidget(rangeNote_);

    chart_ = new PlanChart(client);
    chart_->setObjectName("PlannerChart");
    chart_->setAccessibleName("Feedline length against band: matched lengths shaded by loss");
    readout_ = new QLabel(kHint, client);
    readout_->setObjectName("PlannerReadout");
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setWordWrap(true);
    readout_->setMinimumHeight(readout_->fontMetrics().lineSpacing() * 2 + 4);

    auto *lower = new QWidget(client);
    auto *lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    auto *listTitle = new QLabel("Lengths where &every band counted matches, best first (by the "
                                 "worst band's total loss at the stretch's best length):",
                                 lower);
    ranges_ = new QTableWidget(0, 10, lower);
    ranges_->setObjectName("PlannerRanges");
    ranges_->setAccessibleName("Lengths where every band matches, best first");
    ranges_->setToolTip("A stretch's best length keeps the most room to the stretch's ends and to "
                        "the tuner's limits among its lengths within 1 dB of its least loss.");
    listTitle->setBuddy(ranges_);
    ranges_->setHorizontalHeaderLabels({"From (ft)", "To (ft)", "Best length (ft)",
                                        "Worst band there", "Its total loss (dB)", "LENGTH",
                                        "Width (ft)", "To the nearest unmatched (ft)",
                                        "Room to the tuner's limits", "The tuner's parts there"});
    ranges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ranges_->setSelectionBehavior(QAbstractItemView::SelectRows);
    ranges_->setSelectionMode(QAbstractItemView::SingleSelection);
    ranges_->verticalHeader()->setVisible(false);
    ranges_->setWordWrap(false);
    ranges_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ranges_->horizontalHeader()->setStretchLastSection(true);
    use_ = new QPushButton("&Use the best length of the chosen stretch", lower);
    use_->setObjectName("btnPlannerUse");
    rowList_ = new QListWidget(lower);
    rowList_->setObjectName("PlannerRows");
    rowList_->setAccessibleName("Rows that count toward All bands");
    auto *rowsTitle = new QLabel("Rows that count toward &All bands:", lower);
    rowsTitle->setBuddy(rowList_);
    auto *rowsColumn = new QVBoxLayout;
    rowsColumn->addWidget(rowsTitle);
    rowsColumn->addWidget(rowList_, 1);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(listTitle);
    listColumn->addWidget(ranges_, 1);
    auto *lists = new QHBoxLayout;
    lists->addLayout(listColumn, 3);
    lists->addLayout(rowsColumn, 1);
    lowerColumn->addLayout(lists, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(use_);
    buttons->addStretch(1);
    lowerColumn->addLayout(buttons);

    auto *split = new QSplitter(Qt::Vertical, client);
    split->setObjectName("PlannerSplit");
    auto *upper = new QWidget(split);
    auto *upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->addWidget(chart_, 1);
    upperColumn->addWidget(readout_);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    column->addWidget(split, 1);
    setCentralWidget(client);

    chart_->Readout = [this](const QString &text) {
        readout_->setText(text.isEmpty() ? kHint : text);
    };
    chart_->Chosen = [this](double feet) { UseLength(feet); };
    connect(use_, &QPushButton::clicked, this, [this] { UseChosen(); });
    connect(ranges_, &QTableWidget::cellDoubleClicked, this, [this] { UseChosen(); });
    // The chosen stretch's best length read out as the picture reads it.
    connect(ranges_, &QTableWidget::currentCellChanged, this, [this](int row) { ReadChosen(row); });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(coarser_, &QPushButton::clicked, this, [this] { UseOfferedStep(); });
    connect(rowList_, &QListWidget::itemChanged, this, &LengthPlanner::RowToggled);
    connect(from_, &QDoubleSpinBox::valueChanged, this, [this] { RangeEdited(from_, fromFeet_); });
    connect(to_, &QDoubleSpinBox::valueChanged, this, [this] { RangeEdited(to_, toFeet_); });
    // Each change of section records the chosen element and whether it is the main line, which
    // ReadInputs and CurrentFeet use. The handler then scans at once while visible; ScanNow stops
    // the timer that Follow just started.
    connect(section_, &QComboBox::currentIndexChanged, this, [this] {
        const std::vector<PlanSection> sections = PlanSections(Chain());
        const std::size_t element = Section();
        sectionElement_ = element;
        sectionMain_ = true;
        for (const PlanSection &s : sections)
            if (s.element == element) sectionMain_ = s.main;
        Follow();
        if (!isVisible()) return;
        ScanNow();
    });

    QMenu *file = menuBar()->addMenu("&File");
    file->setObjectName("mnuPlannerFile");
    const MenuEntry<LengthPlanner> entries[] = {
        {"mnuPlannerPicture", "Save &picture (PNG or SVG)…", QKeySequence::Save,
         &LengthPlanner::SavePicture_Click},
        {"mnuPlannerCsv", "Save the scan as &CSV…", {}, &LengthPlanner::SaveCsv_Click},
        {"mnuPlannerPdf", "Save as P&DF…", {}, &LengthPlanner::SavePdf_Click},
        {"mnuPlannerPrint", "Prin&t…", QKeySequence::Print, &LengthPlanner::Print_Click},
    };
    AddMenuEntries(file, this, entries);
    file->addSeparator();
    QAction *close = file->addAction("C&lose");
    close->setObjectName("mnuPlannerClose");
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName("PlannerEscape");
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Every box the scan depends on, and LENGTH for its mark.
    follow_.setSingleShot(true);
    // Each textChanged on a watched box restarts this single-shot timer. A burst of typing
    // therefore ends in one scan kFollowDelayMs after the last key.
    follow_.setInterval(kFollowDelayMs);
    connect(&follow_, &QTimer::timeout, this, [this] { ScanNow(); });
    // Polls the worker's done counter ten times a second for the progress bar.
    progressTick_.setInterval(100);
    connect(&progressTick_, &QTimer::timeout, this, [this] { ShowProgress(); });
    std::vector<QLineEdit *> watched = {b_.LNZ, b_.PWR};
    for (const BandBinding &entry : kBandBoxes)
        watched.push_back(b_.*entry.box);
    for (const CellBinding &cell : kLineBoxes)
        watched.push_back(b_.*cell.box);
    for (QLineEdit *box : watched)
        connect(box, &QLineEdit::textChanged, this, [this] { Follow(); });

    // A placeholder picture shows until the first scan finishes.
    PlanPicture empty;
    empty.note = QStringLiteral("Scanning…");
    chart_->SetPicture(std::move(empty));
    RestoreSettings();
}

LengthPlanner::~LengthPlanner() {
    // The settings are saved only while the window is shown; hideEvent saves them when it hides.
    if (isVisible()) SaveSettings();
    if (running_) {
        // Cancels and disconnects first, so Finished cannot run on a planner being destroyed. The
        // wait keeps the watcher alive until the pool task has returned.
        running_->cancel->store(true);
        running_->watcher->disconnect(this);
        running_->watcher->waitForFinished();
        delete running_->watcher;
    }
}

void LengthPlanner::SetStation(const Station *station) {
    // A null station is ignored and leaves any previous station in place.
    if (!station) return;
    station_ = station;
    // The lambda captures the station pointer, so the station must outlive the planner's calls to
    // StationTuner.
    StationTuner = [station] { return station->GetTuner(); };
    // The connection's context is this planner, so it ends when the planner is destroyed. A
    // changed station can change the chain's sections as well as the tuner.
    connect(station, &Station::Changed, this, [this] {
        FillSections();
        Follow();
    });
    FillSections();
    Follow();
}

FeedChain LengthPlanner::Chain() const {
    const ExactFeedline main{Num(b_.Z0), project_.Held(&Boxes::LENGTH), Num(b_.VF),
                             project_.Held(&Boxes::LOSS), Num(b_.FRLOSS), project_.TableLine()};
    // With no station the chain is empty, and resolving it with the main line gives the main line
    // alone.
    return ResolveChain(station_ ? station_->Feed().chain : FeedChain{}, main);
}

void LengthPlanner::FillSections() {
    const std::vector<PlanSection> sections = PlanSections(Chain());
    // Blocks currentIndexChanged while the box is rebuilt, so refilling does not trigger a scan or
    // overwrite sectionElement_.
    const QSignalBlocker quiet(section_);
    section_->clear();
    int chosen = -1, main = 0;
    for (const PlanSection &s : sections) {
        if (s.main) main = section_->count();
        // The earlier choice is kept only when a non-main section was chosen and an element at the
        // same place is still in the chain.
        if (!sectionMain_ && s.element == sectionElement_ && !s.main) chosen = section_->count();
        section_->addItem(QString::fromStdString(s.name), QVariant::fromValue<qulonglong>(s.element));
    }
    // A section gone from the chain gives the main line back.
    if (chosen < 0) sectionMain_ = true;
    section_->setCurrentIndex(chosen >= 0 ? chosen : main);
    // With a single section there is nothing to choose, so the box is disabled.
    section_->setEnabled(sections.size() > 1);
}

std::size_t LengthPlanner::Section() const {
    // An empty box has index -1; that case gives element 0.
    return section_->currentIndex() < 0 ? 0 : section_->currentData().toULongLong();
}

bool LengthPlanner::ChooseSection(std::size_t element) {
    for (int i = 0; i < section_->count(); ++i)
        if (section_->itemData(i).toULongLong() == element) {
            // Changing the index runs the box's handler, which records the section and scans
            // again.
            section_->setCurrentIndex(i);
            return true;
        }
    return false;
}

void LengthPlanner::Follow() {
    // While hidden nothing is scheduled; showEvent calls ScanNow, which catches up on every change
    // missed.
    if (isVisible()) follow_.start();
}

double LengthPlanner::CurrentFeet() const {
    // A chosen section that is a plain line marks its own length; any other case marks LENGTH.
    if (!sectionMain_) {
        const FeedChain chain = Chain();
        if (sectionElement_ < chain.size())
            if (const auto *l = std::get_if<ChainLine>(&chain[sectionElement_]))
                return l->line.lengthFeet;
    }
    return project_.Held(&Boxes::LENGTH);
}

PlanInputs LengthPlanner::ReadInputs(std::vector<PlanRow> *rows) const {
    PlanInputs in;
    // The length is 0 here because the scan supplies each length it tries.
    in.line = {Num(b_.Z0), 0, Num(b_.VF), project_.Held(&Boxes::LOSS), Num(b_.FRLOSS)};
    // A line chosen from the cable table brings its own loss at every frequency.
    in.line.table = project_.TableLine();
    in.sourceOhms = Num(b_.LNZ);
    in.watts = Num(b_.PWR);
    in.tuner = StationTuner ? StationTuner() : Tuner{};
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        const double start = g_.BandFrq[b].ToNumber();
        // A band whose start frequency is 0 is empty and is skipped. rows gets one entry per band
        // pushed, so rows[i] names in.bands[i]; rows must not be null.
        if (start == 0) continue;
        const ExactBand band{start,
                             g_.BandFrqEnd[b].ToNumber(),
                             {g_.BandLdR[b].ToNumber(), g_.BandLdX[b].ToNumber()},
                             {g_.BandLdREnd[b].ToNumber(), g_.BandLdXEnd[b].ToNumber()}};
        const std::string name = BandRowName(b, band.startMhz, band.endMhz);
        in.bands.push_back(PlanBandFromTable(name, band));
        rows->push_back({name, "band " + std::to_string(b), true});
    }
    // The antennas after the bands, numbered as the sweep view numbers them.
    if (MeasuredBands) {
        int number = 0;
        for (PlanBand &m : MeasuredBands()) {
            // The number counts up before the empty check, so an antenna without frequencies still
            // takes its number.
            ++number;
            if (m.mhz.empty()) continue;
            const std::string file = m.name;
            m.name = MeasuredRowName(number, file, m.mhz);
            rows->push_back({m.name, "antenna " + file, false});
            in.bands.push_back(std::move(m));
        }
    }
    ScanSection(in, Chain(), sectionMain_ ? Chain().size() : sectionElement_);
    in.place = station_ ? station_->Feed().place : TunerPlace::Transmitter;
    in.fromFeet = fromFeet_;
    in.toFeet = toFeet_;
    // stepOverride_ is 0 unless a coarser step was accepted. The larger of the two is used, so an
    // override never makes the step finer than the line needs.
    in.stepFeet = std::max(PlanStepFeet(in), stepOverride_);
    return in;
}

void LengthPlanner::ScanNow() {
    // A direct call cancels any pending timer scan, because the inputs are read now.
    follow_.stop();
    std::vector<PlanRow> rows;
    PlanInputs in = ReadInputs(&rows);
    if (rangeUnit_ != project_.Unit()) {
        rangeUnit_ = project_.Unit();
        ShowRange();
    }
    // LENGTH (or the unit shown) alone moves the mark; the unit changes the
    // title's loss too.
    PlanPicture picture = chart_->Picture();
    // Only the mark, the unit and the title change here, with no rescan, so moving LENGTH responds
    // at once.
    if (picture.currentFeet != CurrentFeet() || picture.unit != project_.Unit()) {
        picture.currentFeet = CurrentFeet();
        picture.unit = project_.Unit();
        if (!picture.plan.lengths.empty()) picture.title = Title();
        chart_->SetPicture(std::move(picture));
        FillRanges();
    }
    double highest = 0;
    for (const PlanBand &b : in.bands)
        for (double f : b.mhz) highest = std::max(highest, f);
    // The turn is 720 times the step's length in wavelengths at the highest frequency: 0.3048
    // turns feet to metres, and vf times the light speed gives the wave's speed on the line.
    step_->setText(QStringLiteral("Step %1: the line's input turns at most %2° per step at %3 MHz.")
                       .arg(LengthText(in.stepFeet, project_.Unit()))
                       .arg(QString::number(highest > 0 && in.line.vf > 0
                                                ? 720 * in.stepFeet * highest * 0.3048 /
                                                      (in.line.vf * kExactLightSpeed)
                                                : 0,
                                            'f', 1))
                       .arg(highest) +
                   (stepOverride_ > 0 ? QStringLiteral(" Coarser than the line needs, as chosen: "
                                                       "a narrow stretch may fall between two lengths.")
                                      : QString()));
    // Inputs that match the scan shown or under way start nothing new. Only the tuner copy is
    // refreshed, and the picture's inputs too when they match, so the readout uses the current
    // part ratings.
    if (haveInputs_ && SameInputs(in, inputs_)) {
        // The parts' ratings change no verdict: the readout takes them anew.
        inputs_.tuner = in.tuner;
        PlanPicture shown = chart_->Picture();
        if (shown.inputs && SameInputs(in, *shown.inputs)) {
            shown.inputs = std::make_shared<const PlanInputs>(inputs_);
            chart_->SetPicture(std::move(shown));
        }
        return;
    }
    inputs_ = in;
    haveInputs_ = true;
    coarser_->hide();
    // A new scan clears the last offer of a coarser step; TooLarge sets a new one if needed.
    offeredStep_ = 0;

    // Abandon the scan under way: its result is not shown.
    if (running_) {
        running_->cancel->store(true);
        running_->watcher->disconnect(this);
        // The abandoned watcher deletes itself when its task ends. It is deleted at once if the
        // task has already ended, since finished will not be emitted again.
        connect(running_->watcher, &QFutureWatcherBase::finished, running_->watcher,
                &QObject::deleteLater);
        if (running_->watcher->isFinished()) running_->watcher->deleteLater();
        running_.reset();
    }
    auto run = std::make_unique<Running>();
    run->cancel = std::make_shared<std::atomic<bool>>(false);
    run->done = std::make_shared<std::atomic<int>>(0);
    // The length count is checked before any worker starts, so an oversized range costs nothing.
    if (const long long count = LengthCount(in); count > kMostLengths) {
        TooLarge(in, count);
        return;
    }
    run->watcher = new QFutureWatcher<LengthPlan>(this);
    // Finished receives this raw pointer and compares it with running_, so a late signal from an
    // abandoned scan is ignored. The rows are copied into the lambda and reach Finished with the
    // result.
    Running *raw = run.get();
    connect(run->watcher, &QFutureWatcherBase::finished, this,
            [this, raw, rows] { Finished(raw, rows); });
    const auto cancel = run->cancel;
    const auto done = run->done;
    // The task owns its copy of the inputs and shared handles on cancel and done, so both stay
    // valid after the Running is dropped. The progress callback only stores the count of lengths
    // done.
    run->watcher->setFuture(QtConcurrent::run(ComputePool(), [in = std::move(in), cancel, done] {
        return PlanLengths(in, cancel.get(), [done](int d, int) { done->store(d); });
    }));
    running_ = std::move(run);
    stop_->setEnabled(true);
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("Scanning %p%"));
    progressTick_.start();
}

void LengthPlanner::ShowProgress() {
    if (!running_) return;
    const long long total = LengthCount(inputs_);
    // The percentage is done over the scan's length count. For example, 2500 of 10000 lengths
    // shows 25.
    progress_->setValue(total > 0 ? static_cast<int>(100.0 * running_->done->load() / total) : 0);
}

void LengthPlanner::TooLarge(const PlanInputs &in, long long lengths) {
    const LengthUnit unit = project_.Unit();
    // offeredStep_ is 0 when no round step brings the scan within kMostLengths; then only a
    // shorter range is suggested.
    offeredStep_ = CoarserStep(in, kMostLengths);
    PlanPicture picture;
    picture.unit = unit;
    picture.currentFeet = CurrentFeet();
    picture.title = QStringLiteral("Feedline length planner: not scanned");
    picture.note =
        QStringLiteral("A scan from %1 to %2 in steps of %3 takes %4 lengths; the planner takes "
                       "at most %5.\n%6")
            .arg(LengthText(in.fromFeet, unit), LengthText(in.toFeet, unit),
                 LengthText(in.stepFeet, unit), QString::number(lengths),
                 QString::number(kMostLengths))
            .arg(offeredStep_ > 0
                     ? QStringLiteral("Scan with a coarser step (%1), or choose a shorter range.")
                           .arg(LengthText(offeredStep_, unit))
                     : QStringLiteral("Choose a shorter range."));
    chart_->SetPicture(std::move(picture));
    // The old rows and stretches are cleared with the picture, so the list never shows a scan
    // other than the one pictured.
    rows_.clear();
    FillRowList();
    FillRanges();
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("Not scanned"));
    if (offeredStep_ > 0) {
        coarser_->setText(QStringLiteral("Scan with a &coarser step (%1)")
                              .arg(LengthText(offeredStep_, unit)));
        coarser_->show();
    }
}

void LengthPlanner::UseOfferedStep() {
    // Does nothing when no step is on offer.
    if (!(offeredStep_ > 0)) return;
    // From now on ReadInputs uses the larger of the needed step and this one.
    stepOverride_ = offeredStep_;
    ScanNow();
}

void LengthPlanner::Finished(Running *run, std::vector<PlanRow> rows) {
    // Ignores any watcher that is no longer the scan in running_.
    if (!running_ || running_.get() != run) return;
    // The result is taken before the watcher is released for deletion.
    LengthPlan plan = run->watcher->result();
    run->watcher->deleteLater();
    running_.reset();
    progressTick_.stop();
    stop_->setEnabled(false);
    // A cancelled scan leaves the previous picture and lists as they were.
    if (plan.cancelled) return;
    progress_->setValue(100);
    progress_->setFormat(QStringLiteral("Done"));
    rows_ = std::move(rows);
    PlanPicture picture;
    picture.plan = std::move(plan);
    for (const PlanRow &row : rows_)
        picture.bandNames.push_back(row.name);
    picture.counts = CountsOf(rows_);
    // The stretches are recomputed from the rows whose check boxes count, not taken as the scan
    // produced them.
    picture.plan.ranges = CountingRanges(picture.plan, picture.counts);
    picture.currentFeet = CurrentFeet();
    picture.unit = project_.Unit();
    picture.title = Title();
    picture.inputs = std::make_shared<const PlanInputs>(inputs_);
    chart_->SetPicture(std::move(picture));
    FillRowList();
    FillRanges();
}

QString LengthPlanner::Title() const {
    const ExactFeedline &line = inputs_.line;
    const LengthUnit unit = project_.Unit();
    QString loss;
    // A table line's name takes the place of a loss figure. A loss of 0 or less with no table is
    // called lossless.
    if (line.table)
        loss = QStringLiteral("loss from the table: %1").arg(QString::fromStdString(line.table->name));
    else if (line.lossDb100 > 0)
        loss = QStringLiteral("%1 dB/100 %2 at %3 MHz")
                   .arg(QString::number(ToUnit(line.lossDb100, Measure::LossPer100, unit), 'g', 4),
                        QString::fromUtf8(UnitSymbol(unit)), QString::number(line.lossMhz, 'g', 6));
    else
        loss = QStringLiteral("lossless");
    QString title = QStringLiteral("Feedline length planner: %1 ohm line, VF %2, %3, through a %4 %5")
                        .arg(QString::number(line.r0, 'g', 6), QString::number(line.vf, 'g', 4), loss,
                             QString::fromUtf8(TunerNetworkName(inputs_.tuner.network)),
                             inputs_.place == TunerPlace::Antenna ? QStringLiteral("at the antenna")
                                                                  : QStringLiteral("at the transmitter"));
    // The chain note is added only when PlanChainNote returns text.
    if (const std::string chain = PlanChainNote(inputs_); !chain.empty())
        title += QStringLiteral(" (%1)").arg(QString::fromStdString(chain));
    return title;
}

void LengthPlanner::Stop() {
    if (!running_) return;
    running_->cancel->store(true);
    running_->watcher->disconnect(this);
    // As when ScanNow abandons a scan, the watcher deletes itself once its task has ended, or at
    // once if it already has.
    connect(running_->watcher, &QFutureWatcherBase::finished, running_->watcher,
            &QObject::deleteLater);
    if (running_->watcher->isFinished()) running_->watcher->deleteLater();
    running_.reset();
    // The cleared flag keeps the next ScanNow from skipping a scan when it finds the same inputs.
    haveInputs_ = false; // the next look scans again
    progressTick_.stop();
    stop_->setEnabled(false);
    progress_->setFormat(QStringLiteral("Stopped"));
}

void LengthPlanner::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Follow does nothing while the window is hidden, so each show reads the inputs afresh.
    ScanNow();
}

void LengthPlanner::hideEvent(QHideEvent *event) {
    // Stops any pending scan so none runs while the window is hidden.
    follow_.stop();
    SaveSettings();
    QMainWindow::hideEvent(event);
}

} // namespace varnok
