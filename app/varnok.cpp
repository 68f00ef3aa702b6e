/*
 * The main window. Its labels and boxes come from fixed tables placed in twips. Its panels
 * (calculator, chart, files, info, lines, sweep, planner, station) are built over one shared
 * ProjectBoxes, Commands and Station, and are tied to one another through callback members.
 * Dialogs and restarting go through replaceable function members, which a headless run swaps for
 * its own. The constructor's order matters: window, then menus, then the remembered unit, then
 * Form_Load fills the state. Most handlers forward to a panel, wrapped in commands_->Run when they
 * are user commands.
 */
#include "app/varnok.h"

#include <QFileDialog>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QStatusBar>
#include <algorithm>
#include <tuple>

#include "app/tunerquestion.h"
#include "calc/calcpanel.h"
#include "chart/chartbox.h"
#include "chart/chartpanel.h"
#include "core/numtext.h"
#include "files/filepanel.h"
#include "info/infopanel.h"
#include "lines/linespanel.h"
#include "lines/tablefiles.h"
#include "planner/plannerpanel.h"
#include "sweep/sweepview.h"
#include "station/stationpanel.h"
#include "sweep/sweeppanel.h"
#include "ui/commands.h"
#include "ui/project.h"
#include "ui/settings.h"
#include "ui/textsize.h"
#include "ui/station.h"
#include "ui/toolkit.h"

using namespace varnok;

namespace {

// Place and size are in twips; Twips converts them when the label is built.
struct LabelSpec {
    const char *name;
    const char *caption;
    int l, t, w, h;
    Qt::Alignment align;
    bool small;
};

// Captions of the main window (the band labels under the chart are the chart's): name, caption,
// place in twips, alignment, small font.
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
// The names become object names: ShowUnit finds Label7 and Label9 by name, so renaming them breaks
// the unit switch.
const LabelSpec kLabels[] = {
    {"Label11", "DESCRIPTION", 1920, 120, 1215, 255, L, false},
    {"Label46", "SWR", 480, 360, 495, 255, L, false},
    {"Label32", "20", 600, 1080, 255, 255, L, false},
    {"Label31", "10", 600, 1800, 255, 255, L, false},
    {"Label30", "2", 600, 3480, 135, 255, L, false},
    {"Label18", "1", 600, 4200, 255, 255, L, false},
    {"Label21", "LOAD DATA", 960, 4800, 1215, 255, C, false},
    {"Label33", "BAND 1-10", 0, 5280, 855, 255, L, false},
    {"Label4", "R", 1800, 5400, 255, 255, C, true},
    {"Label3", "X", 2400, 5400, 255, 255, C, true},
    {"Label1", "START FRQ", 0, 5640, 975, 255, L, false},
    {"Label2", "END FRQ", 0, 6000, 1095, 255, L, false},
    {"Label16", "COLOR", 0, 6360, 735, 255, L, false},
    {"Label50", "SOURCE", 3880, 5040, 735, 255, L, true},
    {"Label26", "PW IN", 4720, 5040, 615, 135, C, true},
    {"Label6", "ZR", 5560, 5040, 255, 255, C, true},
    {"Label7", "L", 6160, 5040, 255, 255, C, true},
    {"Label8", "VF", 6760, 5040, 255, 255, C, true},
    {"Label9", "DB/100 @ MHz", 7120, 5040, 1215, 255, C, true},
    {"Label27", "PW OUT", 8440, 5040, 615, 255, C, true},
    {"Label12", "FRQ", 4000, 6000, 495, 135, C, true},
    {"Label15", "SWR", 4840, 6000, 495, 135, C, true},
    {"Label17", "ZX", 5570, 6000, 255, 135, C, true},
    {"Label23", "LAMDA", 6120, 6000, 495, 180, C, true},
    {"Label29", "VOLTS", 6720, 6000, 495, 255, C, true},
    {"Label47", "AMPS", 7320, 6000, 495, 255, C, true},
    {"Label28", "LOSS", 7920, 6000, 495, 255, C, true},
    {"Label22", "SWR", 8520, 6000, 495, 135, C, true},
    {"Label24", "Z IN", 4280, 6240, 495, 135, C, true},
    {"Label25", "Z OUT ", 8960, 6240, 495, 255, C, true},
    {"Label5", "FEEDLINE", 6400, 6360, 855, 255, C, false},
    {"Label13", "R              X", 4080, 6480, 825, 180, C, true},
    {"Label49", "R              X", 8640, 6480, 975, 135, C, true},
    {"Label10", "CLICK ON PLOT FOR READOUT", 5490, 7560, 2730, 255, C, false},
};

// The captions and spoken names that name the unit of length: in feet the
// window's own (without a unit, as it always was), in metres with "m".
struct UnitCaption {
    const char *label;
    const char *feet, *metres;
    // Two places in twips: in metres, "L" moves left and widens from 255 to 600 to fit "L (m)",
    // while the loss label keeps its place.
    QRect feetPlace, metresPlace; // twips; "L (m)" takes the width of its box
};
const UnitCaption kUnitCaptions[] = {
    {"Label7", "L", "L (m)", {6160, 5040, 255, 255}, {6020, 5040, 600, 255}},
    {"Label9", "DB/100 @ MHz", "DB/100 m @ MHz", {7120, 5040, 1215, 255}, {7120, 5040, 1215, 255}},
};
struct UnitSpoken {
    // A pointer to a member of Boxes, used to reach the box whose screen-reader name changes with
    // the unit.
    QLineEdit *Boxes::*box;
    const char *feet, *metres;
};
const UnitSpoken kUnitSpoken[] = {
    {&Boxes::LENGTH, "Feedline length, feet", "Feedline length, metres"},
    {&Boxes::LOSS, "Feedline loss, dB per 100 feet", "Feedline loss, dB per 100 metres"},
};

// The remembered unit of length: "feet" or "metres".
const QString kUnitKey = QStringLiteral("Units/length");

// Entry boxes keep the default look. Result boxes get a grey base, and Borderless ones are
// frameless, centred and in the small font.
enum class Box { Entry, Result, Borderless };

struct BoxSpec {
    // Lets the build loop store each new box into its own member of boxes_.
    QLineEdit *Boxes::*member;
    const char *name;
    const char *text;
    int l, t, w, h;
    Box kind;
    const char *spoken; // accessible name
};

} // namespace

VARNOK::VARNOK(QWidget *parent) : QMainWindow(parent) {
    QFont::insertSubstitution(kFaceName, "Liberation Sans");
    // The default is a modal box; the headless run replaces it so no dialog opens.
    ShowMessage = [this](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
        box.exec();
    };
    AskSaveFile = [this](const QString &caption, const QString &suggested,
                         const QString &filters) {
        return QFileDialog::getSaveFileName(this, caption, suggested, filters);
    };
    AskOpenFile = [this](const QString &caption, const QString &folder, const QString &filters) {
        return QFileDialog::getOpenFileName(this, caption, folder, filters);
    };
    AskQuestion = [this](const QString &title, const QString &text,
                         QMessageBox::StandardButtons buttons,
                         QMessageBox::StandardButton defaultButton) {
        QMessageBox box(QMessageBox::Question, title, text, buttons, this);
        box.setDefaultButton(defaultButton);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    // Starts a detached copy with the same arguments, folder and environment. It does not close
    // this window; the caller does that.
    Restart = [] {
        QProcess again;
        again.setProgram(QCoreApplication::applicationFilePath());
        again.setArguments(QCoreApplication::arguments().mid(1));
        again.setWorkingDirectory(QDir::currentPath());
        again.setProcessEnvironment(EnvironmentForRestart());
        again.startDetached();
    };
    // A settings file that cannot be written is told as every message is.
    Settings::SetNotice([self = QPointer<VARNOK>(this)](const QString &text) {
        if (self) self->Message("VARNOK", text);
    });
    KeepAltFromTyping(this);
    activation_ = std::make_unique<ActivationTracker>(
        this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
    BuildWindow();
    BuildMenus();
    // Before the state fills the boxes: the design texts are shown converted.
    const bool metres = Settings().value(kUnitKey).toString() == QStringLiteral("metres");
    // remember is false, so reading the setting does not write it back.
    ShowUnit(metres ? LengthUnit::Metres : LengthUnit::Feet, false);
    Form_Load();
}

VARNOK::~VARNOK() = default;

void VARNOK::BuildWindow() {
    setObjectName("VARNOK");
    setWindowTitle("VARNOK ");
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFont(Face(kDefaultPt));

    auto *client = new QWidget(this);
    client->setObjectName("client");
    // The client area's fixed size, given in twips and converted by Px.
    client->setFixedSize(Px(10035), Px(7935));
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // Labels show only their text on the window's grey.
    for (const LabelSpec &s : kLabels) {
        auto *label = new QLabel(QString::fromUtf8(s.caption), client);
        label->setObjectName(s.name);
        label->setGeometry(Twips(s.l, s.t, s.w, s.h));
        label->setAlignment(s.align | Qt::AlignTop);
        if (s.small) label->setFont(Face(kSmallPt));
    }

    const QColor resultGrey = palette().color(QPalette::Midlight);
    // The boxes of the main window, with their design texts and what a screen
    // reader says for them.
#define BOX(n) &Boxes::n, #n
    const BoxSpec kBoxes[] = {
        {BOX(DESC), "", 3360, 120, 4335, 285, Box::Entry, "Description"},
        {BOX(BAND), "1", 1080, 5280, 375, 285, Box::Entry, "Band number, 1 to 10"},
        {BOX(FRQ), "7", 1080, 5640, 495, 285, Box::Entry, "Start frequency, MHz"},
        {BOX(LDR), "503", 1680, 5640, 495, 285, Box::Entry,
         "Load resistance at start frequency, ohms"},
        {BOX(LDX), "1233", 2280, 5640, 495, 285, Box::Entry,
         "Load reactance at start frequency, ohms"},
        {BOX(FRQEND), "7.4", 1080, 6000, 495, 285, Box::Entry, "End frequency, MHz"},
        {BOX(LDREND), "987", 1680, 6000, 495, 285, Box::Entry,
         "Load resistance at end frequency, ohms"},
        {BOX(LDXEND), "1656", 2280, 6000, 495, 285, Box::Entry,
         "Load reactance at end frequency, ohms"},
        {BOX(COLOR), "1", 1440, 6360, 375, 285, Box::Entry, "Curve colour number, 0 to 14"},
        {BOX(LNZ), "50", 4000, 5280, 615, 285, Box::Entry, "Source impedance, ohms"},
        {BOX(PWR), "100", 4840, 5280, 495, 285, Box::Entry, "Power into the line, watts"},
        {BOX(Z0), "404.9", 5440, 5280, 495, 285, Box::Entry, "Feedline impedance, ohms"},
        {BOX(LENGTH), "36", 6020, 5280, 600, 285, Box::Entry, "Feedline length, feet"},
        {BOX(VF), ".91", 6720, 5280, 495, 285, Box::Entry, "Velocity factor"},
        {BOX(LOSS), ".152", 7320, 5280, 495, 285, Box::Entry, "Feedline loss, dB per 100 feet"},
        {BOX(FRLOSS), "30", 7920, 5280, 495, 285, Box::Entry, "Frequency of the loss figure, MHz"},
        {BOX(Pout), "", 8520, 5280, 495, 285, Box::Result, "Power at the load, watts"},
        {BOX(FRQ1), "", 4000, 5640, 615, 285, Box::Entry, "Calculator frequency, MHz"},
        {BOX(SWRIN), "", 4840, 5640, 495, 285, Box::Result, "SWR at transmitter"},
        {BOX(ZX01), "", 5440, 5640, 495, 285, Box::Result,
         "Reactive part of feedline impedance, ohms"},
        {BOX(LAMDA), "", 6000, 5640, 615, 285, Box::Entry, "Line length, wavelengths"},
        {BOX(VOLT), "", 6720, 5640, 495, 285, Box::Result, "Line voltage, volts"},
        {BOX(AMPS), "", 7320, 5640, 495, 285, Box::Result, "Line current, amperes"},
        {BOX(PWLOSS), "", 7920, 5640, 495, 285, Box::Result, "Total line loss, dB"},
        {BOX(SWROUT), "", 8520, 5640, 495, 285, Box::Result, "SWR at load"},
        {BOX(ZINR), "", 3860, 6720, 500, 195, Box::Borderless,
         "Resistance at transmitter end, ohms"},
        {BOX(ZINX), "", 4560, 6720, 500, 195, Box::Borderless,
         "Reactance at transmitter end, ohms"},
        {BOX(LDRF), "", 8540, 6720, 500, 195, Box::Borderless, "Resistance at load end, ohms"},
        {BOX(LDXF), "", 9240, 6720, 500, 195, Box::Borderless, "Reactance at load end, ohms"},
    };
#undef BOX
    for (const BoxSpec &s : kBoxes) {
        auto *box = new QLineEdit(QString::fromUtf8(s.text), client);
        box->setObjectName(s.name);
        box->setGeometry(Twips(s.l, s.t, s.w, s.h));
        box->setAccessibleName(s.spoken);
        box->setTextMargins(0, 0, 0, 0);
        if (s.kind == Box::Result) {
            QPalette p = box->palette();
            p.setColor(QPalette::Base, resultGrey);
            box->setPalette(p);
        } else if (s.kind == Box::Borderless) {
            box->setFrame(false);
            box->setAlignment(Qt::AlignHCenter);
            box->setFont(Face(kSmallPt));
            ShowFocusWithoutFrame(box);
        }
        // Each box in the table is stored here; the panels built below read boxes_, so they must
        // come after this loop.
        boxes_.*s.member = box;
    }
    // The station's SOURCE and PW IN as remembered, before any handler
    // watches the boxes.
    station_ = std::make_unique<Station>();
    station_->KeepBoxes(boxes_.LNZ, boxes_.PWR);
    TipWhenClipped(boxes_);

    statusBar()->setObjectName("StatusLine");
    statusBar()->setSizeGripEnabled(false);
    commands_ = std::make_unique<Commands>(statusBar());
    // Built over g_ and boxes_, which are now filled; the panels below all share it.
    project_ = std::make_unique<ProjectBoxes>(g_, boxes_);

    calc_ = std::make_unique<CalcPanel>(client, *project_, *commands_);
    chart_ = std::make_unique<ChartPanel>(client, *project_, *commands_);
    PanelHost &host = *this;
    files_ = std::make_unique<FilePanel>(host, *project_);
    info_ = std::make_unique<InfoPanel>(host);
    lines_ = std::make_unique<LinesPanel>(host, *project_, *commands_);
    sweep_ = std::make_unique<SweepPanel>(host, *project_);
    // Run as a user command, like the menu handlers.
    chart_->ShowBandTable = [this] { commands_->Run([this] { sweep_->ShowBandTable(); }); };
    // Cable names of a station's chain are looked up in the chooser's table.
    const auto lineTable = [] { return LoadChooserTables().table; };
    station_->RestoreFeed(lineTable);
    stationPanel_ = std::make_unique<StationPanel>(
        host, *station_, boxes_.LNZ, boxes_.PWR, lineTable,
        [this](const QString &caption, const QString &folder, const QString &filters) {
            return AskOpenFile(caption, folder, filters);
        });
    stationPanel_->Question = [this](bool atCalculator) { return AskTuner(*project_, atCalculator); };
    // Boxes whose changes the station panel follows; the band boxes and line boxes are added next.
    stationPanel_->Followed = {boxes_.BAND, boxes_.LNZ, boxes_.PWR, boxes_.FRQ1, boxes_.LDRF,
                               boxes_.LDXF};
    for (const BandBinding &entry : kBandBoxes) stationPanel_->Followed.push_back(boxes_.*entry.box);
    for (const CellBinding &cell : kLineBoxes) stationPanel_->Followed.push_back(boxes_.*cell.box);
    sweep_->SetStation(*station_);
    planner_ = std::make_unique<PlannerPanel>(host, *project_);
    planner_->SetStation(*station_);
    // Use on a section of the chain other than the main line: its length in
    // the station's chain, remembered as the Feed chain window keeps it.
    planner_->UseSectionLength = [this](std::size_t element, double feet) {
        varnok::StationFile feed = station_->Feed();
        const varnok::FeedChain resolved = varnok::ResolveChain(feed.chain, {});
        // The element's place in the chain as kept (the main line may be
        // implied first there).
        const std::size_t shift = resolved.size() - feed.chain.size();
        if (element < shift || element - shift >= feed.chain.size()) return;
        // Only a line other than the main line has its length changed; the whole feed is then
        // stored back.
        if (auto *l = std::get_if<varnok::ChainLine>(&feed.chain[element - shift]); l && !l->main) {
            l->line.lengthFeet = feet;
            station_->SetFeed(feed);
        }
    };
    // The planner plans for the measured antennas the sweep view shows too,
    // each carried back to the antenna where it was measured behind the chain.
    planner_->MeasuredBands = [this] {
        // Empty while the sweep view is not open.
        std::vector<PlanBand> bands;
        if (const SweepView *view = sweep_->View()) {
            const varnok::FeedChain chain = view->Results().Inputs().Resolved();
            for (const SweepMeasuredInput &m : view->Results().Inputs().measured)
                if (m.points)
                    bands.push_back(PlanBandFromMeasuredBehind(
                        m.name, *m.points, chain, varnok::MeasuredBehind(m.after, chain.size())));
        }
        return bands;
    };
    // and follows them as they are added or removed there.
    sweep_->MeasurementsChanged = [this] { planner_->ProjectChanged(); };

    // The colour swatch beside the COLOR box.
    Picture2 = new QWidget(client);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(Twips(960, 6360, 375, 255));
    Picture2->setAutoFillBackground(true);
    Picture2->setAccessibleName("Curve colour");
    // Each edit of COLOR repaints the swatch and updates the plot colour in the state.
    connect(boxes_.COLOR, &QLineEdit::textChanged, this, [this] { Color_Change(); });

    MakeLine(client, "Line1", 0, 4680, 10080, 4680);
    MakeLine(client, "Line2", 3480, 4680, 3480, 8280);
    MakeLine(client, "Line3", 5300, 6720, 8300, 6720);
    MakeLine(client, "Line4", 5300, 6960, 8300, 6960);

    // The window takes the client's fixed size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // After every child exists, since the order is computed from their places.
    SetTabOrder();
}

void VARNOK::SetTabOrder() {
    // Tab reads the window as a page: the description at the top, then the
    // load data on the left of the dividing line, then the feedline and the
    // calculator on its right; in each, row by row from the left.
    const QRect divider = Twips(3480, 4680, 0, 0);
    // 0 above the dividing line, 1 below and left of it, 2 below and right. For example, BAND at x
    // 1080 is part 1 and comes before LNZ at x 4000 in part 2, though both are on the same row.
    auto part = [&divider](const QWidget *w) {
        if (w->y() < divider.y()) return 0;
        return w->x() < divider.x() ? 1 : 2;
    };
    std::vector<QWidget *> order;
    for (QWidget *w : centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    // stable_sort keeps creation order for widgets at the same place.
    std::stable_sort(order.begin(), order.end(), [&part](const QWidget *a, const QWidget *b) {
        return std::tuple(part(a), a->y(), a->x()) < std::tuple(part(b), b->y(), b->x());
    });
    // The chart comes last: its arrow keys read the curves the controls
    // before it have drawn.
    std::erase(order, static_cast<QWidget *>(chart_->Chart()));
    order.push_back(chart_->Chart());
    // Chains each pair of neighbours, which gives the whole order.
    for (std::size_t k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);
}

void VARNOK::Form_Load() {
    // The chart's scale is fixed at 10 by 15 (ChartBox); the grid goes in first.
    g_.DataFile = "Last.dat";
    g_.BandLoading = 0;
    // Called directly, not as a user command.
    chart_->Command2_Click();
    PaintSwatch(Num(boxes_.COLOR));
    files_->LoadLastState();
}

void VARNOK::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Only on the first show; later shows skip this.
    if (firstShow_) {
        firstShow_ = false;
        activation_->MakeActive(this); // the first activation follows the load at once
        files_->MarkUnchanged();       // what start-up shows is no change of the user's
        // What of the remembered tuner was not taken as the settings file has
        // it is told once, on the status line (and in the Tuner window).
        if (!station_->Refused().isEmpty())
            commands_->Run([this] {
                commands_->Note("Tuner settings: " + station_->Refused().join("; ") +
                                " \u2014 Station > Tuner");
            });
    }
}

void VARNOK::closeEvent(QCloseEvent *event) {
    // The close button ends the program as Exit does, writing the last-state
    // file first; the other windows go with it.
    if (!files_->MayClose()) {
        // MayClose may ask to save; ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    files_->CloseWindows();
    info_->CloseWindows();
    lines_->CloseWindows();
    sweep_->CloseWindows();
    planner_->CloseWindows();
    stationPanel_->CloseWindows();
    // After the other windows close, the SOURCE and PW IN boxes are stored for the next start.
    station_->RememberBoxes();
    event->accept();
}

void VARNOK::focusInEvent(QFocusEvent *event) {
    QMainWindow::focusInEvent(event);
    // Each time the window gets focus, the boxes are refilled from the state.
    Form_GotFocus();
}

QString VARNOK::StatusText() const {
    return commands_->StatusText();
}

void VARNOK::Message(const QString &title, const QString &text) {
    ShowMessage(title, text);
}

QMessageBox::StandardButton VARNOK::Ask(const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) {
    return AskQuestion(title, text, buttons, defaultButton);
}

QString VARNOK::AskSaveFileName(const QString &caption, const QString &suggested,
                                const QString &filters) {
    return AskSaveFile(caption, suggested, filters);
}

void VARNOK::ShowForm(QWidget *form) {
    // Registered with the tracker, so showing the form counts in the window's activation.
    activation_->Register(form);
    activation_->ShowWindow(form);
}

// ---------------------------------------------------------------------------
// Project state and boxes

void VARNOK::ShowUnit(LengthUnit unit, bool remember) {
    // The project's unit is set first, so the panels told below read it.
    project_->SetUnit(unit);
    const bool metres = unit == LengthUnit::Metres;
    for (const UnitCaption &c : kUnitCaptions) {
        // Found by the object names from kLabels.
        auto *label = centralWidget()->findChild<QLabel *>(c.label);
        label->setText(metres ? c.metres : c.feet);
        const QRect &t = metres ? c.metresPlace : c.feetPlace;
        label->setGeometry(Twips(t.x(), t.y(), t.width(), t.height()));
    }
    for (const UnitSpoken &s : kUnitSpoken)
        (boxes_.*s.box)->setAccessibleName(metres ? s.metres : s.feet);
    // Action names set in BuildMenus; checking one in the group shows which unit is in use.
    findChild<QAction *>(metres ? "mnuUnitsMetres" : "mnuUnitsFeet")->setChecked(true);
    lines_->UnitChanged();
    sweep_->ProjectChanged();
    // Only a menu choice is remembered; the constructor passes false.
    if (remember) Settings().setValue(kUnitKey, metres ? "metres" : "feet");
}

void VARNOK::Color_Change() {
    // Compared as the colour it stands for: 14.4 is colour 14 and stays.
    QLineEdit *color = boxes_.COLOR;
    // RoundIndex decides: 14.4 stays, while a value that gives an index over 14 is reset to "0".
    // SetText fires textChanged, so the lines below then run twice, the last time with 0.
    if (RoundIndex(Num(color), 15) > 14) SetText(color, "0"); // runs Color_Change again
    g_.PlotColor = StateValue::Number(Num(color));
    PaintSwatch(g_.PlotColor.ToNumber());
}

void VARNOK::PaintSwatch(double colorNumber) {
    QPalette p = Picture2->palette();
    p.setColor(QPalette::Window, CurveColor(colorNumber));
    Picture2->setPalette(p);
}

void VARNOK::Form_Activate() {
    // The title shows the data file's name; the band box is refilled from the current band.
    setWindowTitle(QString::fromStdString("VARNOK - " + g_.DataFile));
    SetText(boxes_.BAND, g_.CurBand.BoxText());
    g_.BandLoading = 0;
    project_->RefillFromBand();
    sweep_->ProjectChanged(); // an opened file changes bands no box shows
    planner_->ProjectChanged();
}

void VARNOK::Form_GotFocus() {
    project_->RefillBoxes();
}

void VARNOK::Form_Deactivate() {
    // On losing activation, the line boxes are saved into the state.
    project_->StoreLineBoxes();
}

void VARNOK::FillBandBoxes(int b) {
    project_->FillBandBoxes(b);
}

void VARNOK::RefillBoxes() {
    project_->RefillBoxes();
}

// ---------------------------------------------------------------------------
// Forwarders to the panels. The handlers run as user commands; the line
// figures are plain calls, as the panels make them.

void VARNOK::PLOT(int L) {
    // A plain call, not wrapped as a command, as the panels make it.
    chart_->PLOT(L);
}
void VARNOK::Command1_Click() {
    commands_->Run([this] { chart_->Command1_Click(); });
}
void VARNOK::Command2_Click() {
    commands_->Run([this] { chart_->Command2_Click(); });
}
void VARNOK::Command3_Click() {
    commands_->Run([this] { chart_->Command3_Click(); });
}
void VARNOK::Picture1_MouseDown(int Button, int Shift, float x, float Y) {
    // Click values are captured by copy into the command.
    commands_->Run([=, this] { chart_->Picture1_MouseDown(Button, Shift, x, Y); });
}

void VARNOK::CZTI() {
    calc_->CZTI();
}
double VARNOK::FICALC(double LNZ1, double ZINR1, double ZINX1) {
    return calc_->FICALC(LNZ1, ZINR1, ZINX1);
}
void VARNOK::LineLoss(int N) {
    calc_->LineLoss(N);
}
void VARNOK::CalcVolts() {
    calc_->CalcVolts();
}
void VARNOK::LAMDA_LostFocus() {
    commands_->Run([this] { calc_->LAMDA_LostFocus(); });
}
void VARNOK::Command4_Click() {
    commands_->Run([this] { calc_->Command4_Click(); });
}
void VARNOK::Command5_Click() {
    commands_->Run([this] { calc_->Command5_Click(); });
}

void VARNOK::MnuNew_Click() {
    commands_->Run([this] { files_->MnuNew_Click(); });
}
void VARNOK::mnuOpen_Click() {
    commands_->Run([this] { files_->mnuOpen_Click(); });
}
void VARNOK::nmuSave_Click() {
    commands_->Run([this] { files_->nmuSave_Click(); });
}
void VARNOK::mnuSaveas_Click() {
    commands_->Run([this] { files_->mnuSaveas_Click(); });
}
void VARNOK::mnuExit_Click() {
    commands_->Run([this] { files_->mnuExit_Click(); });
}

void VARNOK::mnuPrint_Click() {
    commands_->Run([this] { info_->mnuPrint_Click(); });
}
void VARNOK::mnuParallel_Click() {
    commands_->Run([this] { info_->mnuParallel_Click(); });
}
void VARNOK::mnuCoax_Click() {
    commands_->Run([this] { info_->mnuCoax_Click(); });
}
void VARNOK::mnuIntro_Click() {
    commands_->Run([this] { info_->mnuIntro_Click(); });
}
void VARNOK::mnuAbout_Click() {
    commands_->Run([this] { info_->mnuAbout_Click(); });
}
void VARNOK::mnuChooseFeedline_Click() {
    commands_->Run([this] { lines_->mnuChooseFeedline_Click(); });
}

void VARNOK::mnuTuner_Click() {
    commands_->Run([this] { stationPanel_->mnuTuner_Click(); });
}
void VARNOK::mnuFeedChain_Click() {
    commands_->Run([this] { stationPanel_->mnuFeedChain_Click(); });
}
void VARNOK::mnuOpenStation_Click() {
    commands_->Run([this] { stationPanel_->mnuOpenStation_Click(); });
}
void VARNOK::mnuSaveStationAs_Click() {
    commands_->Run([this] { stationPanel_->mnuSaveStationAs_Click(); });
}
void VARNOK::mnuSweepView_Click() {
    commands_->Run([this] { sweep_->mnuSweepView_Click(); });
}
void VARNOK::mnuLengthPlanner_Click() {
    commands_->Run([this] { planner_->mnuLengthPlanner_Click(); });
}
void VARNOK::mnuUnitsFeet_Click() {
    commands_->Run([this] { ShowUnit(LengthUnit::Feet); });
}
void VARNOK::mnuUnitsMetres_Click() {
    commands_->Run([this] { ShowUnit(LengthUnit::Metres); });
}

void VARNOK::mnuTextSize_Click(int percent) {
    // Choosing the size already in use does nothing.
    if (percent == RememberedTextSize()) return;
    // Remembered before asking, so it applies at the next start even when the answer is No.
    RememberTextSize(percent);
    const QString text =
        QStringLiteral("The text size of %1 % applies when VARNOK starts again: every window "
                       "grows or shrinks as a whole.\n\nStart VARNOK again now?")
            .arg(percent);
    if (AskQuestion("Text size", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // Closing as Exit does (which may ask to save first); started again only
    // when this one did close.
    if (close()) Restart();
}
