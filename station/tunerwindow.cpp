/*
 * Builds the Tuner dialog and keeps it in step with the Station's tuner in both directions. Show
 * loads a Tuner into the controls with filling_ set, so the change signals it triggers are
 * ignored. After that, each user edit goes through Edited: it reads the controls back with Shown,
 * greys the unused ones in Enable and stores the result in the Station. Answer reruns the station
 * sweep for the points that Question supplies and shows one point's text. It is triggered by
 * Station changes, by the answer choice or the slider, and by followed boxes while the window is
 * visible.
 */
#include "station/tunerwindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "core/figuretext.h"
#include "station/tuneranswer.h"
#include "ui/station.h"

namespace varnok {

namespace {

// The network combo's items follow this order, so a combo index is an index into this array in
// both Show and Shown.
constexpr TunerNetwork kNetworks[] = {
    TunerNetwork::HighPassT,          TunerNetwork::LSeriesLShuntCTx,
    TunerNetwork::LSeriesLShuntCLine, TunerNetwork::LSeriesCShuntLTx,
    TunerNetwork::LSeriesCShuntLLine, TunerNetwork::LSeriesLShuntCAuto,
    TunerNetwork::Automatic,
};

// The part rows: caption, object name stem, the limits of its values and of
// its rating, and the range it sets.
struct PartRow {
    const char *caption;
    const char *spoken, *unit; // the name a screen reader gives the row's boxes
    const char *name;
    // Limits for the Min and Max columns; the Q column uses kPartQLimits instead.
    const FigureLimits *values;
    const FigureLimits *rating;
    // The Tuner member that the row edits, so Show and Shown can handle all three rows in one
    // loop.
    PartRange Tuner::*range;
};
// Row order matters: row 2 is the coil, which gets A RMS ratings, and row 1 is enabled only for
// the T network.
const PartRow kParts[] = {
    {"Capacitor &1 (transmitter side), pF", "Capacitor 1 (transmitter side)", "pF", "Cap1",
     &kCapacitorPfLimits, &kCapacitorRatingLimits, &Tuner::cap1},
    {"Capacitor &2 (line side, T only), pF", "Capacitor 2 (line side, T only)", "pF", "Cap2",
     &kCapacitorPfLimits, &kCapacitorRatingLimits, &Tuner::cap2},
    {"C&oil, \xC2\xB5H", "Coil", "\xC2\xB5H", "Coil", &kCoilUhLimits, &kCoilRatingLimits,
     &Tuner::coil},
};
// Serves both as the header texts and as the spin boxes' object name suffixes: "Cap1" with "Min"
// gives "Cap1Min".
constexpr const char *kColumns[] = {"Min", "Max", "Q", "Rating"};
constexpr int kPartColumns = 4;
// The columns as a screen reader says them after the row's name.
constexpr const char *kSpokenColumns[] = {"smallest", "largest", "Q", "rating"};

// The balun ratios offered; another one from the settings is offered too.
constexpr double kBaluns[] = {1, 4};

QString BalunText(double ratio) {
    // A ratio of 1 means no balun. Any other ratio is formatted with the balun limits' decimals
    // and followed by ":1".
    if (ratio == 1) return QStringLiteral("None (1:1)");
    return QString::fromStdString(FixedFigure(ratio, kBalunLimits.decimals, true)) + ":1";
}

QDoubleSpinBox *Spin(QWidget *parent, const QString &name, const FigureLimits &limits) {
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(limits.decimals);
    s->setRange(limits.lowest, limits.highest);
    // With keyboard tracking off, valueChanged fires when typing ends rather than on each
    // keystroke, so half-typed values never reach the station.
    s->setKeyboardTracking(false);
    return s;
}

} // namespace

TunerWindow::TunerWindow(Station &station, QWidget *parent) : QDialog(parent), station_(station) {
    setObjectName("TunerWindow");
    setWindowTitle("Tuner");
    auto *top = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    preset_ = new QComboBox(this);
    preset_->setObjectName("TunerPreset");
    // Item 0 is a prompt, so preset i sits at combo index i + 1.
    preset_->addItem("Choose a preset...");
    for (const TunerPreset &p : TunerPresets()) preset_->addItem(QString::fromUtf8(p.name));
    form->addRow("&Preset", preset_);
    network_ = new QComboBox(this);
    network_->setObjectName("TunerNetwork");
    for (const TunerNetwork n : kNetworks) network_->addItem(TunerNetworkName(n));
    form->addRow("&Network", network_);
    top->addLayout(form);

    auto *grid = new QGridLayout;
    for (int c = 0; c < kPartColumns; ++c) grid->addWidget(new QLabel(kColumns[c], this), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        const PartRow &row = kParts[r];
        partLabel_[r] = new QLabel(QString::fromUtf8(row.caption), this);
        grid->addWidget(partLabel_[r], r + 1, 0);
        for (int c = 0; c < kPartColumns; ++c) {
            // Columns 0 and 1 take the part's value limits, column 2 the shared Q limits and
            // column 3 the rating limits.
            const FigureLimits &limits = c == 3 ? *row.rating : c == 2 ? kPartQLimits : *row.values;
            part_[r][c] = Spin(this, QString(row.name) + kColumns[c], limits);
            grid->addWidget(part_[r][c], r + 1, c + 1);
            // Ratings are in A RMS for the coil (row 2) and in V peak for both capacitors.
            const QString unit = c == 3 ? (r == 2 ? QStringLiteral("A RMS") : QStringLiteral("V peak"))
                                        : QString::fromUtf8(row.unit);
            part_[r][c]->setAccessibleName(
                c == 2 ? QStringLiteral("%1, Q").arg(row.spoken)
                       : QStringLiteral("%1, %2, %3").arg(row.spoken, kSpokenColumns[c], unit));
        }
        QDoubleSpinBox *rating = part_[r][3];
        // At its lowest value, the rating box shows "none" instead of a number.
        rating->setSpecialValueText("none");
        rating->setSuffix(r == 2 ? " A RMS" : " V peak");
        rating->setToolTip("The stress the part is made for; a setting above it is marked, not refused");
        partLabel_[r]->setBuddy(part_[r][0]);
    }
    top->addLayout(grid);

    auto *more = new QFormLayout;
    coilLoss_ = new QComboBox(this);
    coilLoss_->setObjectName("TunerCoilLoss");
    coilLoss_->addItem("Parallel resistance Q \xC2\xB7 XL");
    coilLoss_->addItem("Series resistance XL / Q");
    more->addRow("Coil &loss as", coilLoss_);
    balun_ = new QComboBox(this);
    balun_->setObjectName("TunerBalun");
    // Each item carries its ratio as data; Show finds it with findData and Shown reads it back.
    for (const double ratio : kBaluns) balun_->addItem(BalunText(ratio), ratio);
    more->addRow("&Balun at the output", balun_);
    autoSwr_ = Spin(this, "TunerAutoMaxSwr", kAutoMaxSwrLimits);
    more->addRow("Automatic tuner matches up to &SWR", autoSwr_);
    top->addLayout(more);

    note_ = new QLabel(this);
    note_->setObjectName("TunerNote");
    note_->setWordWrap(true);
    top->addWidget(note_);
    refused_ = new QLabel(this);
    refused_->setObjectName("TunerRefused");
    refused_->setWordWrap(true);
    top->addWidget(refused_);

    // The tuner's answer: at a point of the band the main window shows, or
    // at the calculator's frequency.
    auto *answerForm = new QFormLayout;
    answerAt_ = new QComboBox(this);
    answerAt_->setObjectName("TunerAnswerAt");
    answerAt_->addItem("The band the main window shows");
    answerAt_->addItem("The calculator's frequency (FRQ)");
    answerForm->addRow("&Answer for", answerAt_);
    answerPoint_ = new QSlider(Qt::Horizontal, this);
    answerPoint_->setObjectName("TunerAnswerPoint");
    answerPoint_->setAccessibleName("Point of the band");
    answerForm->addRow("Poin&t of the band", answerPoint_);
    top->addLayout(answerForm);
    answer_ = new QLabel(this);
    answer_->setObjectName("TunerAnswer");
    answer_->setWordWrap(true);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answer_->setTextFormat(Qt::RichText);
    top->addWidget(answer_);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *reset = buttons->addButton("&Default", QDialogButtonBox::ResetRole);
    reset->setObjectName("TunerDefault");
    QPushButton *close = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    close->setObjectName("TunerClose");
    // Enter ends the typing of a value; it must not press a button (Default
    // would undo the whole tuner).
    reset->setAutoDefault(false);
    close->setAutoDefault(false);
    top->addWidget(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] {
        // Show alone suppresses edits, so Edited is called explicitly to store the default Tuner
        // and reset the preset.
        Show(Tuner{});
        Edited();
    });
    connect(preset_, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the prompt and does nothing.
        if (index < 1) return;
        Show(TunerPresets()[index - 1].tuner);
        // Show resets the combo to the prompt, so the preset is reselected. The station is then
        // set directly, because Edited would reset the combo again.
        preset_->setCurrentIndex(index); // names the preset until a value is changed
        station_.SetTuner(Shown());
    });
    // These signals also fire from Show's own setCurrentIndex calls; filling_ makes Edited ignore
    // them.
    for (QComboBox *box : {network_, coilLoss_, balun_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Edited(); });
    for (auto &row : part_)
        for (QDoubleSpinBox *s : row)
            connect(s, &QDoubleSpinBox::valueChanged, this, [this] { Edited(); });
    connect(autoSwr_, &QDoubleSpinBox::valueChanged, this, [this] { Edited(); });

    connect(answerAt_, &QComboBox::currentIndexChanged, this, [this] { Answer(); });
    connect(answerPoint_, &QSlider::valueChanged, this, [this] { Answer(); });
    // This also runs after this window's own SetTuner calls, assuming the Station reports them as
    // changes.
    connect(&station_, &Station::Changed, this, [this] { Answer(); });

    Show(station_.GetTuner());
}

void TunerWindow::Show(const Tuner &tuner) {
    // Stays set while loading, so Edited and Answer ignore every change signal fired below.
    filling_ = true;
    // A network missing from kNetworks leaves the combo where it was.
    for (int i = 0; i < static_cast<int>(std::size(kNetworks)); ++i)
        if (kNetworks[i] == tuner.network) network_->setCurrentIndex(i);
    for (int r = 0; r < 3; ++r) {
        const PartRange &range = tuner.*kParts[r].range;
        part_[r][0]->setValue(range.min);
        part_[r][1]->setValue(range.max);
        part_[r][2]->setValue(range.q);
        part_[r][3]->setValue(range.rating);
    }
    coilLoss_->setCurrentIndex(tuner.coilLoss == CoilLoss::Series ? 1 : 0);
    // A ratio from the settings that the list does not offer is offered too.
    if (balun_->findData(tuner.balun) < 0) balun_->addItem(BalunText(tuner.balun), tuner.balun);
    balun_->setCurrentIndex(balun_->findData(tuner.balun));
    autoSwr_->setValue(tuner.autoMaxSwr);
    preset_->setCurrentIndex(0);
    filling_ = false;
    Enable();
    // The note on the refused settings appears only when the list is not empty.
    const QStringList refused = station_.Refused();
    refused_->setText(refused.isEmpty() ? QString()
                                        : "Not taken as the settings file has it: " +
                                              refused.join("; ") + ".");
    refused_->setVisible(!refused.isEmpty());
    // Answer returned early while filling, so it is run once here.
    Answer();
}

Tuner TunerWindow::Shown() const {
    Tuner t;
    // If nothing is selected, the index is -1 and std::max falls back to the first network.
    t.network = kNetworks[std::max(0, network_->currentIndex())];
    for (int r = 0; r < 3; ++r) {
        PartRange &range = t.*kParts[r].range;
        range = {part_[r][0]->value(), part_[r][1]->value(), part_[r][2]->value(),
                 part_[r][3]->value()};
    }
    t.coilLoss = coilLoss_->currentIndex() == 1 ? CoilLoss::Series : CoilLoss::Parallel;
    t.balun = balun_->currentData().toDouble();
    // A missing or non-positive ratio falls back to 1, meaning no balun; the negated test also
    // catches NaN.
    if (!(t.balun > 0)) t.balun = 1;
    t.autoMaxSwr = autoSwr_->value();
    return t;
}

void TunerWindow::Enable() {
    const Tuner t = Shown();
    // Capacitor 2 is used only by the T. The automatic tuner uses none of the part rows, only the
    // SWR limit.
    const bool automatic = t.network == TunerNetwork::Automatic;
    const bool isT = t.network == TunerNetwork::HighPassT;
    for (int c = 0; c < kPartColumns; ++c) {
        part_[0][c]->setEnabled(!automatic);
        part_[1][c]->setEnabled(isT);
        part_[2][c]->setEnabled(!automatic);
    }
    coilLoss_->setEnabled(!automatic);
    autoSwr_->setEnabled(automatic);
    QString note;
    if (automatic)
        note = "A rig's built-in tuner: it matches any load up to this SWR against SOURCE; its "
               "loss is not known and counted as none.";
    else if (isT)
        note = "Of all settings that match, the one of least loss within these ranges is used.";
    else
        note = "An L network has one setting that matches; capacitor 1 is its capacitor.";
    for (const PartRange &r : {t.cap1, t.cap2, t.coil})
        if (r.min > r.max) note += " A minimum above its maximum leaves no setting.";
    note_->setText(note);
}

void TunerWindow::Edited() {
    // Changes caused by Show are ignored.
    if (filling_) return;
    // Any edit means the controls no longer match a named preset.
    preset_->setCurrentIndex(0);
    Enable();
    station_.SetTuner(Shown());
    refused_->hide(); // the settings file holds what the window shows now
}

void TunerWindow::Follow(const std::vector<QLineEdit *> &boxes) {
    for (QLineEdit *box : boxes)
        connect(box, &QLineEdit::textChanged, this, [this] {
            // A hidden window skips the work; reopening it through the menu calls Show, which runs
            // Answer.
            if (isVisible()) Answer();
        });
}

void TunerWindow::Answer() {
    // Nothing is worked out while the controls are being filled, or if the answer label does not
    // exist.
    if (!answer_ || filling_) return;
    const bool atCalculator = answerAt_->currentIndex() == 1;
    TunerQuestion q = Question ? Question(atCalculator) : TunerQuestion{};
    const int n = static_cast<int>(q.points.size());
    answerPoint_->setEnabled(n > 1);
    {
        const QSignalBlocker quiet(answerPoint_);
        answerPoint_->setRange(0, std::max(0, n - 1));
    }
    if (n == 0) {
        answer_->setText(q.title.isEmpty() ? QStringLiteral("Nothing to tune for: no band and no "
                                                             "calculator frequency.")
                                           : q.title);
        return;
    }
    // The station along the band as the sweep view follows it (each point's
    // search starts from the one before), so that the figures are the same.
    const std::vector<StationPoint> station =
        StationSweep(station_.GetTuner(), q.points, q.sourceOhms, q.watts);
    // With a single point, the range is 0 to 0 and the slider is disabled, so point 0 is shown.
    const int i = std::clamp(answerPoint_->value(), 0, n - 1);
    answer_->setText(TunerAnswerText(q, q.points[i], station[i], i));
}

} // namespace varnok
