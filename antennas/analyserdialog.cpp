/*
 * Builds a form that collects the port, the kind of analyser, the range in MHz and the number of
 * points. Port, kind and points are remembered in Settings between runs. Prepare refreshes the
 * listed ports and the range before each showing. Read_Click checks the values, stores them,
 * closes the dialog with accept, and then hands port, kind and sweep to OnRead.
 */
#include "antennas/analyserdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/numtext.h"
#include "ui/settings.h"

namespace varnok {

namespace {

const QString kPortKey = QStringLiteral("Analyser/port");
// The kind is stored as its position in the list rather than as the enum value, so the list order
// and kKinds must agree.
const QString kKindKey = QStringLiteral("Analyser/kind");
const QString kPointsKey = QStringLiteral("Analyser/points");

// The kinds in the order of the list.
constexpr AnalyserKind kKinds[] = {AnalyserKind::Unknown, AnalyserKind::NanoVNA,
                                   AnalyserKind::RigExpert};

// A frequency in MHz typed into a box: the whole text must be a number.
double Mhz(const QLineEdit *box) {
    // 0 stands for text that is not a number, and AnalyserSweepProblem then judges that 0 like any
    // other value.
    bool ok = false;
    const double mhz = box->text().trimmed().toDouble(&ok);
    return ok ? mhz : 0;
}

} // namespace

AnalyserDialog::AnalyserDialog(QWidget *parent) : QDialog(parent) {
    setObjectName("AnalyserDialog");
    setWindowTitle("Read from analyser");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    port_ = new QComboBox(this);
    port_->setObjectName("cboAnalyserPort");
    port_->setEditable(true); // a path the system does not list can be typed
    // A typed path is not added to the list, so the list holds only the ports the system reports.
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setMinimumContentsLength(24);
    kind_ = new QComboBox(this);
    kind_->setObjectName("cboAnalyserKind");
    // This order must match kKinds: index 0 is Unknown, 1 is NanoVNA and 2 is RigExpert.
    kind_->addItems({"Ask the analyser", "NanoVNA (-H, -H4, -F)", "RigExpert AA"});
    from_ = new QLineEdit(this);
    from_->setObjectName("txtAnalyserFrom");
    to_ = new QLineEdit(this);
    to_->setObjectName("txtAnalyserTo");
    points_ = new QSpinBox(this);
    points_->setObjectName("spnAnalyserPoints");
    // The spin box itself keeps the count within these bounds, including a remembered value that
    // falls outside them.
    points_->setRange(kFewestAnalyserPoints, kMostAnalyserPoints);
    form->addRow("Serial &port:", port_);
    form->addRow("&Analyser:", kind_);
    form->addRow("&From (MHz):", from_);
    form->addRow("&To (MHz):", to_);
    form->addRow("P&oints:", points_);
    auto *note = new QLabel("A NanoVNA is read 101 points a scan, in as many scans as it takes; "
                            "the reading is kept as a Touchstone file in the working folder.",
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *read = buttons->addButton("&Read", QDialogButtonBox::AcceptRole);
    read->setObjectName("cmdAnalyserRead");
    read->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("cmdAnalyserCancel");
    connect(read, &QPushButton::clicked, this, &AnalyserDialog::Read_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    Settings s;
    port_->setEditText(s.value(kPortKey).toString());
    // The clamp keeps a stale or hand-edited setting from choosing an index the list does not
    // have.
    kind_->setCurrentIndex(std::clamp(s.value(kKindKey, 0).toInt(), 0, 2));
    points_->setValue(s.value(kPointsKey, kDefaultPoints).toInt());
    ShowMessage = [this](const QString &text) {
        QMessageBox::warning(this, windowTitle(), text);
    };
}

void AnalyserDialog::Prepare(double fromMhz, double toMhz) {
    // The text is saved before clear(), because clearing the combo box also empties its edit text.
    const QString typed = port_->currentText();
    port_->clear();
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        QString label = info.systemLocation();
        if (!info.description().isEmpty()) label += "  " + info.description();
        // The label shows the path and the description, while the item data keeps only the path
        // that Port() returns.
        port_->addItem(label, info.systemLocation());
    }
    const int listed = port_->findData(typed);
    if (!typed.isEmpty()) port_->setEditText(typed);
    // A typed path that the system lists selects its item, so the description shows beside the
    // path.
    if (listed >= 0) port_->setCurrentIndex(listed);
    // The range is set only for a proper span. When fromMhz is 0 or toMhz is not above it, the
    // boxes keep their earlier text.
    if (fromMhz > 0 && toMhz > fromMhz) {
        from_->setText(QString::fromStdString(BoxForm(fromMhz)));
        to_->setText(QString::fromStdString(BoxForm(toMhz)));
    }
}

QString AnalyserDialog::Port() const {
    // A listed port shows its description beside the path.
    const int at = port_->findText(port_->currentText());
    if (at >= 0 && !port_->itemData(at).toString().isEmpty()) return port_->itemData(at).toString();
    return port_->currentText().trimmed();
}

AnalyserKind AnalyserDialog::Kind() const {
    // The index is -1 when nothing is selected; the clamp turns it into 0, which is Unknown.
    return kKinds[std::clamp(kind_->currentIndex(), 0, 2)];
}

AnalyserSweep AnalyserDialog::Sweep() const {
    return {Mhz(from_), Mhz(to_), points_->value()};
}

void AnalyserDialog::Read_Click() {
    if (Port().isEmpty()) {
        ShowMessage("Choose the serial port of the analyser, or type its path (/dev/ttyACM0).");
        return;
    }
    const AnalyserSweep sweep = Sweep();
    if (const std::string problem = AnalyserSweepProblem(sweep); !problem.empty()) {
        QString text = QString::fromStdString(problem);
        // Safe to index because an empty problem returns earlier. "from must be below to" becomes
        // "From must be below to.".
        text[0] = text[0].toUpper();
        ShowMessage(text + ".");
        return;
    }
    Settings s;
    s.setValue(kPortKey, Port());
    s.setValue(kKindKey, kind_->currentIndex());
    s.setValue(kPointsKey, points_->value());
    // accept() hides the dialog before OnRead starts the reading. When OnRead is unset, the values
    // are only remembered.
    accept();
    if (OnRead) OnRead(Port(), Kind(), sweep);
}

} // namespace varnok
