#include "station/tunerwindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/station.h"

namespace varnok {

namespace {

constexpr TunerNetwork kNetworks[] = {
    TunerNetwork::HighPassT,          TunerNetwork::LSeriesLShuntCTx,
    TunerNetwork::LSeriesLShuntCLine, TunerNetwork::LSeriesCShuntLTx,
    TunerNetwork::LSeriesCShuntLLine, TunerNetwork::LSeriesLShuntCAuto,
    TunerNetwork::Automatic,
};

// The part rows: caption, object name stem, unit, value range and decimals.
struct PartRow {
    const char *caption;
    const char *spoken, *unit; // the name a screen reader gives the row's boxes
    const char *name;
    double lowest, highest;
    int decimals;
    PartRange Tuner::*range;
};
constexpr PartRow kParts[] = {
    {"Capacitor &1 (transmitter side), pF", "Capacitor 1 (transmitter side)", "pF", "Cap1", 0.1, 100000, 1, &Tuner::cap1},
    {"Capacitor &2 (line side, T only), pF", "Capacitor 2 (line side, T only)", "pF", "Cap2", 0.1, 100000, 1, &Tuner::cap2},
    {"C&oil, \xC2\xB5H", "Coil", "\xC2\xB5H", "Coil", 0.001, 1000, 3, &Tuner::coil},
};
constexpr const char *kColumns[] = {"Min", "Max", "Q"};
// The columns as a screen reader says them after the row's name.
constexpr const char *kSpokenColumns[] = {"smallest", "largest", "Q"};

QDoubleSpinBox *Spin(QWidget *parent, const QString &name, double lo, double hi, int decimals) {
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setDecimals(decimals);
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
    preset_->addItem("Choose a preset...");
    for (const TunerPreset &p : TunerPresets()) preset_->addItem(QString::fromUtf8(p.name));
    form->addRow("&Preset", preset_);
    network_ = new QComboBox(this);
    network_->setObjectName("TunerNetwork");
    for (const TunerNetwork n : kNetworks) network_->addItem(TunerNetworkName(n));
    form->addRow("&Network", network_);
    top->addLayout(form);

    auto *grid = new QGridLayout;
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(kColumns[c], this), 0, c + 1);
    for (int r = 0; r < 3; ++r) {
        const PartRow &row = kParts[r];
        partLabel_[r] = new QLabel(QString::fromUtf8(row.caption), this);
        grid->addWidget(partLabel_[r], r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            const bool q = c == 2;
            part_[r][c] = Spin(this, QString(row.name) + kColumns[c], q ? 1 : row.lowest,
                               q ? 100000 : row.highest, q ? 0 : row.decimals);
            grid->addWidget(part_[r][c], r + 1, c + 1);
            part_[r][c]->setAccessibleName(
                q ? QStringLiteral("%1, Q").arg(row.spoken)
                  : QStringLiteral("%1, %2, %3")
                        .arg(row.spoken, kSpokenColumns[c], QString::fromUtf8(row.unit)));
        }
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
    balun_->addItem("None (1:1)");
    balun_->addItem("4:1");
    more->addRow("&Balun at the output", balun_);
    autoSwr_ = Spin(this, "TunerAutoMaxSwr", 1.1, 100, 1);
    more->addRow("Automatic tuner matches up to &SWR", autoSwr_);
    top->addLayout(more);

    note_ = new QLabel(this);
    note_->setObjectName("TunerNote");
    note_->setWordWrap(true);
    top->addWidget(note_);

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
        Show(Tuner{});
        Edited();
    });
    connect(preset_, &QComboBox::activated, this, [this](int index) {
        if (index < 1) return;
        Show(TunerPresets()[index - 1].tuner);
        preset_->setCurrentIndex(index); // names the preset until a value is changed
        station_.SetTuner(Shown());
    });
    for (QComboBox *box : {network_, coilLoss_, balun_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Edited(); });
    for (auto &row : part_)
        for (QDoubleSpinBox *s : row)
            connect(s, &QDoubleSpinBox::valueChanged, this, [this] { Edited(); });
    connect(autoSwr_, &QDoubleSpinBox::valueChanged, this, [this] { Edited(); });

    Show(station_.GetTuner());
}

void TunerWindow::Show(const Tuner &tuner) {
    filling_ = true;
    for (int i = 0; i < static_cast<int>(std::size(kNetworks)); ++i)
        if (kNetworks[i] == tuner.network) network_->setCurrentIndex(i);
    for (int r = 0; r < 3; ++r) {
        const PartRange &range = tuner.*kParts[r].range;
        part_[r][0]->setValue(range.min);
        part_[r][1]->setValue(range.max);
        part_[r][2]->setValue(range.q);
    }
    coilLoss_->setCurrentIndex(tuner.coilLoss == CoilLoss::Series ? 1 : 0);
    balun_->setCurrentIndex(tuner.balun == 4 ? 1 : 0);
    autoSwr_->setValue(tuner.autoMaxSwr);
    preset_->setCurrentIndex(0);
    filling_ = false;
    Enable();
}

Tuner TunerWindow::Shown() const {
    Tuner t;
    t.network = kNetworks[std::max(0, network_->currentIndex())];
    for (int r = 0; r < 3; ++r) {
        PartRange &range = t.*kParts[r].range;
        range = {part_[r][0]->value(), part_[r][1]->value(), part_[r][2]->value()};
    }
    t.coilLoss = coilLoss_->currentIndex() == 1 ? CoilLoss::Series : CoilLoss::Parallel;
    t.balun = balun_->currentIndex() == 1 ? 4 : 1;
    t.autoMaxSwr = autoSwr_->value();
    return t;
}

void TunerWindow::Enable() {
    const Tuner t = Shown();
    const bool automatic = t.network == TunerNetwork::Automatic;
    const bool isT = t.network == TunerNetwork::HighPassT;
    for (int c = 0; c < 3; ++c) {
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
    if (filling_) return;
    preset_->setCurrentIndex(0);
    Enable();
    station_.SetTuner(Shown());
}

} // namespace varnok
