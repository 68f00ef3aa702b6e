#include "app/varnok.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include <cmath>

#include "app/numtext.h"
#include "app/toolkit.h"
#include "chart/chartbox.h"
#include "files/openform.h"
#include "files/saveform.h"
#include "info/textwindow.h"
#include "linemath/noresult.h"

using namespace varnok;

namespace {

constexpr double kSmallPt = 6.75;   // small captions
constexpr double kDefaultPt = 8.25; // everything else
constexpr char kFace[] = "Arial";   // Liberation Sans stands in where Arial is absent

QFont Face(double points) {
    QFont f(kFace);
    f.setPointSizeF(points);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

struct LabelSpec {
    const char *name;
    const char *caption;
    int l, t, w, h;
    Qt::Alignment align;
    bool small;
};

// Captions of the main window: name, caption, place in twips, alignment, small font.
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
const LabelSpec kLabels[] = {
    {"Label11", "DESCRIPTION", 1920, 120, 1215, 255, L, false},
    {"Label46", "SWR", 480, 360, 495, 255, L, false},
    {"Label32", "20", 600, 1080, 255, 255, L, false},
    {"Label31", "10", 600, 1800, 255, 255, L, false},
    {"Label30", "2", 600, 3480, 135, 255, L, false},
    {"Label18", "1", 600, 4200, 255, 255, L, false},
    {"Label35", " ", 960, 4320, 855, 255, L, false},
    {"Label37", " ", 1815, 4320, 855, 255, C, false},
    {"Label38", " ", 2670, 4320, 855, 255, C, false},
    {"Label39", " ", 3525, 4320, 855, 255, C, false},
    {"Label40", " ", 4380, 4320, 855, 255, C, false},
    {"Label41", " ", 5235, 4320, 855, 255, C, false},
    {"Label42", " ", 6090, 4320, 855, 255, C, false},
    {"Label43", " ", 6945, 4320, 855, 255, C, false},
    {"Label44", " ", 7800, 4320, 855, 255, C, false},
    {"Label45", " ", 8655, 4320, 855, 255, R, false},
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

enum class Box { Entry, Result, Borderless };

struct BoxSpec {
    QLineEdit *VARNOK::*member;
    const char *name;
    const char *text;
    int l, t, w, h;
    Box kind;
    const char *spoken; // accessible name
};

} // namespace

VARNOK::VARNOK(QWidget *parent) : QMainWindow(parent) {
    QFont::insertSubstitution(kFace, "Liberation Sans");
    ShowMessage = [this](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
        box.exec();
    };
    activation_ = std::make_unique<ActivationTracker>(
        this, [this] { Form_Activate(); }, [this] { Form_Deactivate(); });
    BuildWindow();
    BuildMenus();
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
    findChild<QLabel *>("Label16")->setFont(Face(8.25));
    auto label = [client](const char *name) { return client->findChild<QLabel *>(name); };
    Label35 = label("Label35"), Label37 = label("Label37"), Label38 = label("Label38");
    Label39 = label("Label39"), Label40 = label("Label40"), Label41 = label("Label41");
    Label42 = label("Label42"), Label43 = label("Label43"), Label44 = label("Label44");
    Label45 = label("Label45");

    const QColor resultGrey = palette().color(QPalette::Midlight);
    // The boxes of the main window, with their design texts and what a screen
    // reader says for them.
#define BOX(n) &VARNOK::n, #n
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
        }
        this->*s.member = box;
    }

    Picture1 = new ChartBox(client);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(Twips(960, 600, 8535, 3735));
    Picture1->setAccessibleName("SWR chart");
    Picture1->MouseDown = [this](int button, int shift, double x, double y) {
        Picture1_MouseDown(button, shift, static_cast<float>(x), static_cast<float>(y));
    };

    Picture2 = new QWidget(client);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(Twips(960, 6360, 375, 255));
    Picture2->setAutoFillBackground(true);
    Picture2->setAccessibleName("Curve colour");

    Check1 = new QCheckBox("INDEX COLOR", client);
    Check1->setObjectName("Check1");
    Check1->setGeometry(Twips(1920, 6360, 1335, 255));
    Check1->setFont(Face(kSmallPt));

    Option1 = new QRadioButton("FULL WIDTH", client);
    Option1->setObjectName("Option1");
    Option1->setGeometry(Twips(2040, 6720, 1335, 255));
    Option1->setFont(Face(kSmallPt));
    Option2 = new QRadioButton("SIDE BY SIDE", client);
    Option2->setObjectName("Option2");
    Option2->setGeometry(Twips(2040, 6960, 1335, 255));
    Option2->setFont(Face(kSmallPt));
    Option2->setChecked(true);

    auto button = [client](const char *name, const char *caption, QRect place) {
        auto *b = new QPushButton(caption, client);
        b->setObjectName(name);
        b->setGeometry(place);
        b->setAutoDefault(false);
        return b;
    };
    Command1 = button("Command1", "PLOT SINGLE BAND", Twips(0, 6720, 1935, 255));
    Command3 = button("Command3", "PLOT ALL BANDS", Twips(0, 7080, 1935, 255));
    Command2 = button("Command2", "CLEAR PLOT", Twips(240, 7440, 1215, 255));
    Command4 = button("Command4", "CALC Z OUT", Twips(3860, 7080, 1200, 375));
    Command5 = button("Command5", "CALC Z IN", Twips(8540, 7080, 1200, 375));

    MakeLine(client, "Line1", 0, 4680, 10080, 4680);
    MakeLine(client, "Line2", 3480, 4680, 3480, 8280);
    MakeLine(client, "Line3", 5300, 6720, 8300, 6720);
    MakeLine(client, "Line4", 5300, 6960, 8300, 6960);

    // Change handlers run nested inside every write, by the user or the program.
    connect(DESC, &QLineEdit::textChanged, this, [this] { DESC_Change(); });
    connect(BAND, &QLineEdit::textChanged, this, [this] { BAND_Change(); });
    connect(COLOR, &QLineEdit::textChanged, this, [this] { Color_Change(); });
    const std::pair<QLineEdit *, BandColumn Global::*> family[] = {
        {FRQ, &Global::BandFrq}, {FRQEND, &Global::BandFrqEnd}, {LDR, &Global::BandLdR},
        {LDX, &Global::BandLdX}, {LDREND, &Global::BandLdREnd}, {LDXEND, &Global::BandLdXEnd}};
    for (auto [box, column] : family)
        connect(box, &QLineEdit::textChanged, this,
                [this, box, column] { BandEntry_Change(column, box); });
    OnLostFocus(LAMDA, [this] { LAMDA_LostFocus(); });

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    statusBar()->setObjectName("StatusLine");
    statusBar()->setSizeGripEnabled(false);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void VARNOK::BuildMenus() {
    struct Entry {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        void (VARNOK::*handler)();
    };
    struct Menu {
        const char *name;
        const char *caption;
        std::vector<Entry> entries;
    };
    const Menu menus[] = {
        {"mnufile",
         "File",
         {{"MnuNew", "New", {}, &VARNOK::MnuNew_Click},
          {"mnuOpen", "Open", QKeySequence(Qt::CTRL | Qt::Key_O), &VARNOK::mnuOpen_Click},
          {"nmuSave", "Save", QKeySequence(Qt::ALT | Qt::Key_Backspace), &VARNOK::nmuSave_Click},
          {"mnuSaveas", "Save as", {}, &VARNOK::mnuSaveas_Click},
          {"mnuPrint", "Print", {}, &VARNOK::mnuPrint_Click},
          {"mnuExit", "Exit", {}, &VARNOK::mnuExit_Click}}},
        {"mnuFeedlines",
         "Feedlines",
         {{"mnuParallel", "Parallel", {}, &VARNOK::mnuParallel_Click},
          {"mnuCoax", "Coax", {}, &VARNOK::mnuCoax_Click}}},
        {"mnuHelp",
         "Help",
         {{"mnuIntro", "Basic information", {}, &VARNOK::mnuIntro_Click},
          {"mnuAbout", "About", {}, &VARNOK::mnuAbout_Click}}},
    };
    for (const Menu &m : menus) {
        QMenu *menu = menuBar()->addMenu(m.caption);
        menu->setObjectName(m.name);
        menu->menuAction()->setObjectName(m.name);
        for (const Entry &e : m.entries) {
            QAction *action = menu->addAction(e.caption);
            action->setObjectName(e.name);
            action->setShortcut(e.shortcut);
            // Menu commands count like the buttons: one that completes
            // clears a "No result" left on the status line.
            connect(action, &QAction::triggered, this, [this, handler = e.handler] {
                Command([this, handler] { (this->*handler)(); });
            });
        }
    }
}

void VARNOK::Form_Load() {
    // The chart's scale is fixed at 10 by 15 (ChartBox); the grid goes in first.
    g_.DataFile = "Last.dat";
    g_.BandLoading = 0;
    Picture1->Clear();
    DrawGrid();
    PaintSwatch(Num(COLOR));
    LoadLastState();
}

void VARNOK::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (firstShow_) {
        firstShow_ = false;
        activation_->MakeActive(this); // the first activation follows the load at once
    }
}

void VARNOK::closeEvent(QCloseEvent *event) {
    // Closing by the window's button writes nothing; the other windows go with it.
    for (QWidget *w : {static_cast<QWidget *>(openForm_), static_cast<QWidget *>(saveForm_),
                       static_cast<QWidget *>(intro_), static_cast<QWidget *>(parallel_),
                       static_cast<QWidget *>(coax_)})
        if (w) w->close();
    event->accept();
}

void VARNOK::focusInEvent(QFocusEvent *event) {
    QMainWindow::focusInEvent(event);
    Form_GotFocus();
}

QString VARNOK::StatusText() const {
    return statusBar()->currentMessage();
}

// ---------------------------------------------------------------------------
// Boxes and project state

double VARNOK::Num(const QLineEdit *box) {
    return ReadNumber(box->text().toStdString());
}

void VARNOK::SetText(QLineEdit *box, const std::string &text) {
    // The same text again changes nothing and runs no change handler; skipping
    // it also spares the box a new layout (the sweep writes two boxes per point).
    const QString q = QString::fromStdString(text);
    if (box->text() != q) box->setText(q);
}

void VARNOK::Show(QLineEdit *box, double value) {
    SetText(box, BoxForm(Defined(value, "a figure is out of range")));
}

int VARNOK::BandIndex() const {
    return RoundIndex(Num(BAND), kBandSlots - 1);
}

void VARNOK::FillBandBoxes(int b) {
    b = std::clamp(b, 0, kBandSlots - 1);
    g_.BandLoading = 1;
    SetText(FRQ, g_.BandFrq[b].BoxText());
    SetText(FRQEND, g_.BandFrqEnd[b].BoxText());
    SetText(LDR, g_.BandLdR[b].BoxText());
    SetText(LDX, g_.BandLdX[b].BoxText());
    SetText(LDREND, g_.BandLdREnd[b].BoxText());
    SetText(LDXEND, g_.BandLdXEnd[b].BoxText());
    g_.BandLoading = 0;
}

void VARNOK::RefillBoxes() {
    SetText(BAND, g_.CurBand.BoxText());
    RefillFromBand();
}

void VARNOK::RefillFromBand() {
    const int b = BandIndex();
    SetText(FRQ, g_.BandFrq[b].BoxText());
    SetText(LDR, g_.BandLdR[b].BoxText());
    SetText(LDX, g_.BandLdX[b].BoxText());
    SetText(FRQEND, g_.BandFrqEnd[b].BoxText());
    SetText(LDREND, g_.BandLdREnd[b].BoxText());
    SetText(LDXEND, g_.BandLdXEnd[b].BoxText());
    SetText(DESC, g_.DescText.BoxText());
    RefillFeedline();
}

void VARNOK::RefillFeedline() {
    SetText(Z0, g_.FeedZ0.BoxText());
    SetText(LENGTH, g_.FeedLength.BoxText());
    SetText(VF, g_.FeedVF.BoxText());
    SetText(LOSS, g_.FeedLoss.BoxText());
    SetText(FRLOSS, g_.FeedLossFrq.BoxText());
    SetText(COLOR, g_.PlotColor.BoxText());
}

void VARNOK::DESC_Change() {
    g_.DescText = StateValue::Text(DESC->text().toStdString());
}

void VARNOK::BandEntry_Change(BandColumn Global::*column, QLineEdit *box) {
    if (g_.BandLoading == 1) return;
    (g_.*column)[BandIndex()] = StateValue::Text(box->text().toStdString());
}

void VARNOK::BAND_Change() {
    if (Num(BAND) > kLastBand) SetText(BAND, "10"); // runs BAND_Change again, nested
    double n = Num(BAND);
    if (std::nearbyint(n) < 0) n = 0; // below the table: taken as 0
    if (n == 0) n = 1;
    FillBandBoxes(RoundIndex(n, kBandSlots - 1));
}

void VARNOK::Color_Change() {
    // Compared as the colour it stands for: 14.4 is colour 14 and stays.
    if (RoundIndex(Num(COLOR), 15) > 14) SetText(COLOR, "0"); // runs Color_Change again
    g_.PlotColor = StateValue::Number(Num(COLOR));
    PaintSwatch(g_.PlotColor.ToNumber());
}

void VARNOK::PaintSwatch(double colorNumber) {
    QPalette p = Picture2->palette();
    p.setColor(QPalette::Window, CurveColor(colorNumber));
    Picture2->setPalette(p);
}

void VARNOK::Form_Activate() {
    setWindowTitle(QString::fromStdString("VARNOK - " + g_.DataFile));
    SetText(BAND, g_.CurBand.BoxText());
    g_.BandLoading = 0;
    RefillFromBand();
}

void VARNOK::Form_GotFocus() {
    RefillBoxes();
}

void VARNOK::Form_Deactivate() {
    auto text = [](const QLineEdit *box) { return StateValue::Text(box->text().toStdString()); };
    g_.FeedZ0 = text(Z0);
    g_.FeedLength = text(LENGTH);
    g_.FeedVF = text(VF);
    g_.FeedLoss = text(LOSS);
    g_.FeedLossFrq = text(FRLOSS);
    g_.CurBand = text(BAND);
    g_.PlotColor = text(COLOR);
}

// ---------------------------------------------------------------------------
// Commands and the status line

void VARNOK::NoteNoResult(const std::string &why) {
    if (!commandNoted_) noted_ = why;
    commandNoted_ = true;
}

void VARNOK::Command(const std::function<void()> &body) {
    commandNoted_ = false;
    noted_.clear();
    try {
        body();
    } catch (const NoResult &e) {
        NoteNoResult(e.why);
    }
    if (commandNoted_)
        statusBar()->showMessage(QString::fromStdString("No result: " + noted_));
    else
        statusBar()->clearMessage();
}

void VARNOK::ShowForm(QWidget *form) {
    activation_->Register(form);
    activation_->ShowWindow(form);
}
