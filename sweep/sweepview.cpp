#include "sweep/sweepview.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "linemath/vectorstate.h"
#include "sweep/chaincolumns.h"
#include "sweep/stationcolumns.h"
#include "sweep/sweepchart.h"
#include "ui/boxes.h"
#include "ui/menuentries.h"
#include "ui/project.h"
#include "ui/settings.h"
#include "ui/station.h"
#include "ui/workpools.h"

namespace varnok {

namespace {

// The frequency the doublet's segments are made for: the highest band's end,
// 30 MHz without bands.
double HighestMhz(const SweepInputs &in) {
    double highest = 0;
    for (const SweepBandInput &band : in.bands)
        highest = std::max({highest, band.ends.startMhz, band.ends.endMhz});
    return highest > 0 ? highest : 30;
}


constexpr QSize kDefaultSize{1100, 760};
const QString kHint = QStringLiteral("Point at a curve for the figures of its nearest point.");

// The file's name as its legend and labels show it.
std::string FileName(const QString &path) {
    return QFileInfo(path).fileName().toStdString();
}

} // namespace

SweepView::SweepView(ProjectBoxes &project, QWidget *parent)
    : QMainWindow(parent), sources_(new AntennaSources(this)),
      ReadMeasurement(sources_->ReadMeasurement), FindNec2c(sources_->FindNec2c),
      ShowMessage(sources_->ShowMessage), AskOpenFileName(sources_->AskOpenFileName),
      project_(project), b_(project.Box()) {
    setObjectName("SweepView");
    setWindowTitle("Sweep view - VARNOK");
    setWindowFlag(Qt::Window);
    AskFileName = [this](const QString &caption, const QString &suggested, const QString &filters,
                         QString *filter) {
        return QFileDialog::getSaveFileName(this, caption, suggested, filters, filter);
    };
    // A model is computed at the bands' sweep points, as the view sweeps a
    // band: from its start to its end frequency (the start alone where there
    // is no end).
    sources_->BandSweeps = [this] {
        std::vector<NecSweep> sweeps;
        for (const SweepBandInput &band : ReadSweepInputs(project_).bands) {
            double low = band.ends.startMhz, high = band.ends.endMhz;
            if (!(low > 0)) continue;
            if (!(high > 0)) high = low;
            if (high < low) std::swap(low, high);
            sweeps.push_back({low, high, low == high ? 1 : results_.PointsPerBand()});
        }
        return sweeps;
    };
    connect(sources_, &AntennaSources::Changed, this, &SweepView::MeasuredChanged);
    results_.SweepInBackground(true);

    auto *client = new QWidget(this);
    client->setObjectName("SweepClient");
    auto *column = new QVBoxLayout(client);
    auto *shown = new QHBoxLayout;
    showTx_ = new QCheckBox("SWR at the &transmitter (against SOURCE)", client);
    showTx_->setObjectName("chkSweepTx");
    showTx_->setChecked(true);
    showAnt_ = new QCheckBox("SWR at the &antenna (against ZR)", client);
    showAnt_->setObjectName("chkSweepAnt");
    showAnt_->setChecked(true);
    shown->addWidget(showTx_);
    shown->addWidget(showAnt_);
    shown->addStretch(1);
    column->addLayout(shown);
    // The feedline, where its loss comes from, source and power: a line of
    // its own that never makes the window wider (the whole text is its tooltip).
    lossNote_ = new QLabel(client);
    lossNote_->setObjectName("SweepLossNote");
    lossNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lossNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(lossNote_);

    tabs_ = new QTabWidget(client);
    tabs_->setObjectName("SweepTabs");
    tabs_->setAccessibleName("Sweep view pages");
    tabs_->setDocumentMode(true);
    swr_ = new SweepChart(SweepChart::Kind::Swr, results_);
    swr_->setObjectName("SweepSwrChart");
    swr_->setAccessibleName("SWR against frequency, one panel per band");
    smith_ = new SweepChart(SweepChart::Kind::Smith, results_);
    smith_->setObjectName("SweepSmithChart");
    smith_->setAccessibleName("Smith chart");
    stationChart_ = new SweepChart(SweepChart::Kind::Station, results_);
    stationChart_->setObjectName("SweepStationChart");
    stationChart_->setAccessibleName(
        "Tuner and line loss against frequency, one panel per band, with what the tuner cannot match");
    stationChart_->SetStation(&stationPoints_);
    stationChart_->Prepare = [this] { EnsureStation(); };
    table_ = new QTableWidget(0, BandTableHeader().size());
    table_->setObjectName("SweepTable");
    table_->setHorizontalHeaderLabels(BandTableHeader());
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    // By pixels, not by whole columns of very different widths: the columns
    // follow the scroll bar's thumb.
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabs_->addTab(swr_, "&SWR");
    tabs_->addTab(smith_, "S&mith chart");
    tabs_->addTab(table_, "&Band table");
    tabs_->addTab(stationChart_, "Station &loss");
    column->addWidget(tabs_, 1);
    // Before the page is painted (its chart would otherwise find out while
    // painting, and paint twice).
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (StationShown()) EnsureStation();
    });

    readout_ = new QLabel(kHint, client);
    readout_->setObjectName("SweepReadout");
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setWordWrap(true);
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    readout_->setMinimumHeight(readout_->fontMetrics().lineSpacing() * 5 + 4);
    column->addWidget(readout_);
    setCentralWidget(client);

    for (SweepChart *chart : {swr_, smith_, stationChart_})
        chart->Readout = [this, chart](const QString &text) {
            // A page not shown keeps out of the readout: the charts are all
            // told of an edit, and the last would clear what the one in
            // front reads.
            if (chart->isHidden()) return;
            QString all = text;
            const auto hit = chart->Hovered();
            if (hit && !text.isEmpty()) {
                EnsureStation();
                const bool tuned = hit->band < int(stationPoints_.size()) &&
                                   hit->point < int(stationPoints_[hit->band].size());
                const StationPoint *station =
                    tuned ? &stationPoints_[hit->band][hit->point] : nullptr;
                // The station at the point hovered, on a line of its own.
                if (station) all += "\n" + StationReadout(*station);
                // The chain's loss element by element, on a line of its own.
                const QString chain = ChainReadout(ChainColumnNames(results_.Inputs()),
                                                   ElementLoss(hit->band), hit->point, station);
                if (!chain.isEmpty()) all += "\n" + chain;
            }
            readout_->setText(all.isEmpty() ? kHint : all);
        };
    connect(showTx_, &QCheckBox::toggled, this, [this] { ApplyShown(); });
    connect(showAnt_, &QCheckBox::toggled, this, [this] { ApplyShown(); });

    // Every box the figures depend on: the band entries (stored into the band
    // table as they are typed), the band number, the feedline, source, power
    // and description.
    follow_.setSingleShot(true);
    follow_.setInterval(kFollowDelayMs);
    connect(&follow_, &QTimer::timeout, this, [this] { RecomputeNow(); });
    std::vector<QLineEdit *> watched = {b_.LNZ, b_.PWR, b_.DESC};
    for (const BandBinding &entry : kBandBoxes)
        watched.push_back(b_.*entry.box);
    for (const CellBinding &cell : kLineBoxes)
        watched.push_back(b_.*cell.box);
    for (QLineEdit *box : watched)
        connect(box, &QLineEdit::textChanged, this, [this] { Follow(); });

    BuildMenu();
    RestoreSettings();
    ApplyShown();
    sources_->LoadRemembered();
    FillRemoveMenu();
}

SweepView::~SweepView() {
    if (isVisible()) SaveSettings();
}

void SweepView::BuildMenu() {
    QMenu *file = menuBar()->addMenu("&File");
    file->setObjectName("mnuSweepFile");
    const MenuEntry<SweepView> saves[] = {
        {"mnuSweepPicture", "Save &picture (PNG or SVG)…", QKeySequence::Save,
         &SweepView::SavePicture_Click},
        {"mnuSweepPdf", "Save all pages as P&DF…", {}, &SweepView::SavePdf_Click},
        {"mnuSweepCsv", "Save the sweep as &CSV…", {}, &SweepView::SaveCsv_Click},
        {"mnuSweepPrint", "Prin&t…", QKeySequence::Print, &SweepView::Print_Click},
    };
    AddMenuEntries(file, this, saves);
    file->addSeparator();
    const MenuEntry<SweepView> antennas[] = {
        {"mnuSweepAddMeasured", "&Add measured antenna…", {}, &SweepView::AddMeasured_Click},
        {"mnuSweepAddModelled", "Add &modelled antenna…", {}, &SweepView::AddModelled_Click},
        {"mnuSweepDoublet", "Model a d&oublet…", {}, &SweepView::Doublet_Click},
        {"mnuSweepReadAnalyser", "Read from a&nalyser…", {}, &SweepView::ReadAnalyser_Click},
    };
    AddMenuEntries(file, this, antennas);
    removeMenu_ = file->addMenu("&Remove measured antenna");
    removeMenu_->setObjectName("mnuSweepRemoveMeasured");
    measuredWhere_ = file->addAction(QString::fromUtf8("Measured w&here…"));
    measuredWhere_->setObjectName("mnuSweepMeasuredWhere");
    connect(measuredWhere_, &QAction::triggered, this, &SweepView::MeasuredWhere_Click);
    useAsBand_ = file->addAction(QString::fromUtf8("&Use as band…"));
    useAsBand_->setObjectName("mnuSweepUseAsBand");
    connect(useAsBand_, &QAction::triggered, this, &SweepView::UseAsBand_Click);
    FillRemoveMenu();
    file->addSeparator();
    QAction *close = file->addAction("C&lose");
    QMenu *view = menuBar()->addMenu("&View");
    view->setObjectName("mnuSweepView");
    modelInBands_ = view->addAction(QString::fromUtf8("&Modelled antennas in the bands' panels"));
    modelInBands_->setObjectName("mnuSweepModelInBands");
    modelInBands_->setCheckable(true);
    modelInBands_->setToolTip("A model has figures only at the bands it was computed at: draw "
                              "each of its bands in that band's panel, rather than in a panel "
                              "of its own");
    connect(modelInBands_, &QAction::toggled, this, [this] {
        ApplyShown();
        Settings().setValue("SweepView/modelInBands", modelInBands_->isChecked());
    });
    close->setObjectName("mnuSweepClose");
    // The platform's Close (Ctrl+W) and Escape, as every window of VARNOK.
    close->setShortcuts(QKeySequence::keyBindings(QKeySequence::Close)
                        << QKeySequence(Qt::Key_Escape));
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void SweepView::Follow() {
    if (isVisible()) follow_.start(); // a hidden view sweeps when it is shown
}

void SweepView::RecomputeNow() {
    Sweep();
}

bool SweepView::Sweep() {
    follow_.stop();
    ClearUpperVectorState();
    SweepInputs inputs = ReadSweepInputs(project_);
    if (station_) {
        inputs.chain = station_->Feed().chain;
        inputs.place = station_->Feed().place;
    }
    const FeedChain chain = inputs.Resolved();
    for (const AntennaSources::Antenna &m : sources_->Antennas()) {
        // A measurement taken behind elements of the chain says so, and
        // where, wherever it is named.
        std::string name = FileName(m.path);
        const std::size_t behind = MeasuredBehind(m.measuredAfter, chain.size());
        if (behind > 0)
            name += behind == chain.size()
                        ? " (measured at the transmitter end, carried back)"
                        : " (measured after the " + ChainElementName(chain[behind - 1], "main line") +
                              ", carried back)";
        inputs.measured.push_back({m.id, name, m.points, m.modelled, m.computed, m.measuredAfter});
    }
    lossNote_->setText(QString::fromStdString(FeedlineNote(inputs)));
    lossNote_->setToolTip(lossNote_->text());
    // The doublet form follows the bands (it keeps a deck the user edited).
    sources_->SetDoubletHighestMhz(HighestMhz(inputs));
    const bool changed = results_.Update(inputs);
    StartSweeps();
    // Large figures replaced are freed on another thread.
    std::vector<SweptBand> dropped = results_.TakeDropped();
    std::size_t points = 0;
    for (const SweptBand &band : dropped)
        points += band.points.size();
    if (points > kBackgroundSweepPoints) (void)QtConcurrent::run(ComputePool(), [old = std::move(dropped)] {});
    if (!changed) return false;
    StationChanged(); // first: the charts' readouts below read the station
    swr_->Invalidate();
    smith_->Invalidate();
    return true;
}

void SweepView::SetStation(const Station *station) {
    station_ = station;
    QStringList header = BandTableHeader();
    if (station_) {
        header += StationTableHeader();
        // The tuner, its place or the chain: the chain is swept again where
        // it changed. Such a change (the Tuner window, a station file) is
        // rare and asked for: the station's figures follow at once, on any
        // page.
        connect(station_, &Station::Changed, this, [this] {
            if (!(isVisible() && Sweep())) StationChanged();
            EnsureStation();
        });
    }
    table_->setColumnCount(header.size());
    table_->setHorizontalHeaderLabels(header);
    if (!(isVisible() && Sweep())) StationChanged();
}

void SweepView::StationChanged() {
    stationStale_ = true;
    if (isVisible() && StationShown()) EnsureStation();
}

bool SweepView::StationShown() const {
    const Page page = CurrentPage();
    return page == Page::Station || page == Page::Table;
}

void SweepView::EnsureStation() const {
    if (!stationStale_) return;
    stationStale_ = false; // first: what follows reads the figures through here
    SweepStation();
    FillTable();
}

void SweepView::SweepStation() const {
    stationPoints_.clear();
    stationSummaries_.clear();
    stationLoss_.clear();
    if (station_) {
        const SweepInputs &in = results_.Inputs();
        const FeedChain chain = in.Resolved();
        for (const SweptBand &band : results_.Bands()) {
            // A measurement too large for the GUI thread's pause (its line
            // sweep runs in the background) gets no station figures: its
            // cells stay empty, its Station panel says so.
            std::vector<double> loss;
            if (band.points.size() > std::size_t(kExactSweepMaxPoints)) {
                stationPoints_.emplace_back();
            } else if (in.place == TunerPlace::Antenna) {
                // The remote tuner matches the antenna itself; the chain
                // behind it, loaded with SOURCE, is guarded as the sweep's.
                const double guard =
                    band.Measured() ? LowestMhz(band.points) : band.input.ends.startMhz;
                RemoteTunerSweep r = RemoteTunerAlong(station_->GetTuner(), chain, guard,
                                                      band.points, in.sourceOhms, in.watts);
                stationPoints_.push_back(std::move(r.points));
                loss = std::move(r.elementLossDb);
            } else {
                // The tuner matches what the chain's transmitter end shows.
                stationPoints_.push_back(
                    StationSweep(station_->GetTuner(), band.points, in.sourceOhms, in.watts));
            }
            stationLoss_.push_back(std::move(loss));
            stationSummaries_.push_back(SummariseStation(band.points, stationPoints_.back()));
        }
    }
    stationChart_->Invalidate();
}

std::span<const double> SweepView::ElementLoss(int band) const {
    const auto b = static_cast<std::size_t>(band);
    if (results_.Inputs().place == TunerPlace::Antenna && b < stationLoss_.size() &&
        !stationLoss_[b].empty())
        return stationLoss_[b];
    if (b < results_.Bands().size()) return results_.Bands()[b].elementLossDb;
    return {};
}

void SweepView::StartSweeps() {
    for (MeasuredSweepJob &job : results_.TakeJobs()) {
        if (sweepsRunning_.contains(job.id))
            sweepsWaiting_[job.id] = std::move(job); // replaces an older request
        else
            RunSweep(std::move(job));
    }
}

void SweepView::RunSweep(MeasuredSweepJob job) {
    sweepsRunning_.insert(job.id);
    ++backgroundSweeps_;
    auto *watcher = new QFutureWatcher<SweptBand>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, job] {
        watcher->deleteLater();
        sweepsRunning_.erase(job.id);
        if (results_.Deliver(job, watcher->future().takeResult())) {
            StationChanged();
            swr_->Invalidate();
            smith_->Invalidate();
        }
        if (const auto next = sweepsWaiting_.find(job.id); next != sweepsWaiting_.end()) {
            MeasuredSweepJob again = std::move(next->second);
            sweepsWaiting_.erase(next);
            RunSweep(std::move(again));
        }
    });
    watcher->setFuture(QtConcurrent::run(ComputePool(), [job] { return SweepMeasured(job); }));
}

void SweepView::FillTable() const {
    const auto &bands = results_.Bands();
    // The chain's column, element by element, only with more than the line.
    const std::vector<std::string> names = ChainColumnNames(results_.Inputs());
    const bool chain = !names.empty();
    QStringList header = BandTableHeader();
    if (station_) header += StationTableHeader();
    if (chain) header << ChainTableHeader();
    if (table_->columnCount() != header.size()) {
        table_->setColumnCount(header.size());
        table_->setHorizontalHeaderLabels(header);
    }
    table_->setRowCount(static_cast<int>(bands.size()));
    for (int r = 0; r < static_cast<int>(bands.size()); ++r) {
        QStringList cells = BandTableRow(bands[r]);
        const int stationFrom = cells.size();
        if (r < static_cast<int>(stationSummaries_.size()))
            cells += StationTableRow(stationSummaries_[r]);
        else if (station_)
            cells += QStringList(StationTableHeader().size(), QString());
        if (chain) cells << ChainTableCell(names, ElementLoss(r));
        for (int c = 0; c < cells.size() && c < table_->columnCount(); ++c) {
            QTableWidgetItem *item = table_->item(r, c);
            if (!item) table_->setItem(r, c, item = new QTableWidgetItem);
            // A cell whose text is already this one is left alone: each change
            // is a signal through the model and the view.
            if (item->text() != cells[c]) item->setText(cells[c]);
            if (c == 0) {
                const QColor colour = SweptColor(bands[r]);
                if (item->icon().isNull() || item->foreground().color() != colour) {
                    QPixmap swatch(12, 12);
                    swatch.fill(colour);
                    item->setIcon(QIcon(swatch));
                    item->setForeground(colour);
                }
            }
            if (c == stationFrom) {
                const QString why = StationTableWhy(stationSummaries_[r]);
                if (item->toolTip() != why) item->setToolTip(why);
            }
        }
    }
}

void SweepView::ApplyShown() {
    swr_->SetShown(showTx_->isChecked(), showAnt_->isChecked());
    smith_->SetShown(showTx_->isChecked(), showAnt_->isChecked());
    for (SweepChart *chart : {swr_, smith_, stationChart_})
        chart->SetModelInBands(modelInBands_->isChecked());
}

SweepChart *SweepView::Chart(Page page) const {
    switch (page) {
    case Page::Swr: return swr_;
    case Page::Smith: return smith_;
    case Page::Station: return stationChart_;
    case Page::Table: break;
    }
    return nullptr;
}

SweepView::Page SweepView::CurrentPage() const {
    return static_cast<Page>(std::clamp(tabs_->currentIndex(), 0, 3));
}

void SweepView::ShowPage(Page page) {
    tabs_->setCurrentIndex(static_cast<int>(page));
}

void SweepView::PaintPage(Page page, QPainter &p, const QRectF &area) const {
    if (page == Page::Table) {
        EnsureStation();
        PaintBandTable(p, area, results_, station_ ? &stationSummaries_ : nullptr);
    } else {
        Chart(page)->Paint(p, area);
    }
}


void SweepView::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    RecomputeNow();
}

void SweepView::hideEvent(QHideEvent *event) {
    follow_.stop();
    SaveSettings();
    QMainWindow::hideEvent(event);
}

void SweepView::SaveSettings() const {
    Settings s;
    s.setValue("SweepView/geometry", saveGeometry());
    s.setValue("SweepView/page", tabs_->currentIndex());
    s.setValue("SweepView/showTx", showTx_->isChecked());
    s.setValue("SweepView/showAnt", showAnt_->isChecked());
}

void SweepView::RestoreSettings() {
    Settings s;
    if (!restoreGeometry(s.value("SweepView/geometry").toByteArray())) {
        // As large as the default where the screen allows; beside the main
        // window where there is room, else a little below and right of its corner.
        QWidget *main = parentWidget();
        const QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kDefaultSize);
        resize(kDefaultSize.boundedTo(free.size() * 9 / 10));
        if (main) {
            const QRect m = main->frameGeometry();
            move(m.right() + width() < free.right() ? QPoint(m.right() + 1, m.top())
                                                    : m.topLeft() + QPoint(40, 40));
        }
    }
    tabs_->setCurrentIndex(std::clamp(s.value("SweepView/page", 0).toInt(), 0, 3));
    showTx_->setChecked(s.value("SweepView/showTx", true).toBool());
    showAnt_->setChecked(s.value("SweepView/showAnt", true).toBool());
    modelInBands_->setChecked(s.value("SweepView/modelInBands", false).toBool());
}

// The doublet form, its segments made for the highest band's end.
void SweepView::Doublet_Click() {
    sources_->ShowDoublet(HighestMhz(ReadSweepInputs(project_)));
}

DoubletForm *SweepView::Doublet() const {
    return sources_->Doublet();
}

} // namespace varnok
