// The sweep view's list of measured and modelled antennas: adding, reading
// and removing them (antennas/antennasources.h does the work), the Remove
// menu, where a measurement was taken along the feed chain, and "Use as band".
#include "sweep/sweepview.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QMenu>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "core/numtext.h"
#include "sweep/chartdraw.h"
#include "sweep/measuredwhere.h"
#include "ui/boxes.h"
#include "ui/project.h"
#include "ui/station.h"

namespace varnok {

bool SweepView::AddMeasured(const QString &path) {
    return sources_->AddMeasured(path);
}

bool SweepView::RemoveMeasured(int index) {
    return sources_->Remove(index);
}

QStringList SweepView::MeasuredPaths() const {
    return sources_->Paths();
}

QStringList SweepView::UnreadMeasuredPaths() const {
    return sources_->UnreadPaths();
}

bool SweepView::ForgetUnread(int index) {
    return sources_->ForgetUnread(index);
}

QString SweepView::TakeReloadReport() {
    return sources_->TakeReloadReport();
}

void SweepView::AddMeasured_Click() {
    sources_->AddMeasured_Click();
}

void SweepView::ReadAnalyser_Click() {
    // The range of the bands shown, from the lowest start to the highest end.
    double low = 0, high = 0;
    for (const NecSweep &band : sources_->BandSweeps()) {
        low = low > 0 ? std::min(low, band.startMhz) : band.startMhz;
        high = std::max(high, band.endMhz);
    }
    sources_->ReadAnalyser_Click(low, high);
}

bool SweepView::RunModel(const QString &path, const std::string &deck) {
    return sources_->RunModel(path, deck);
}

bool SweepView::ModelRunning() const {
    return sources_->ModelRunning();
}

void SweepView::CancelModel() {
    sources_->CancelModel();
}

void SweepView::AddModelled_Click() {
    sources_->AddModelled_Click();
}

void SweepView::FillRemoveMenu() {
    const auto &antennas = sources_->Antennas();
    const auto &unread = sources_->UnreadFiles();
    removeMenu_->clear();
    for (int k = 0; k < static_cast<int>(antennas.size()); ++k) {
        // "&1 M1 dipole.s1p": the access key is the place in the list.
        const QString name = QFileInfo(antennas[k].path).fileName();
        QAction *a = removeMenu_->addAction(
            (k < 9 ? QStringLiteral("&%1 ").arg(k + 1) : QString()) +
            QStringLiteral("M%1 %2").arg(k + 1).arg(QString(name).replace('&', "&&")));
        a->setObjectName(QStringLiteral("mnuSweepRemoveMeasured%1").arg(k + 1));
        a->setToolTip(antennas[k].path);
        connect(a, &QAction::triggered, this, [this, k] { RemoveMeasured(k); });
    }
    // The remembered files that could not be read now, marked, after the
    // ones shown: taken off the list only by the user.
    if (!unread.empty()) removeMenu_->addSeparator();
    for (int k = 0; k < static_cast<int>(unread.size()); ++k) {
        const QString name = QFileInfo(unread[k].path).fileName();
        QAction *a = removeMenu_->addAction(
            QStringLiteral("%1 (not read now)").arg(QString(name).replace('&', "&&")));
        a->setObjectName(QStringLiteral("mnuSweepForgetUnread%1").arg(k + 1));
        a->setToolTip(unread[k].path + QStringLiteral(": ") + unread[k].reason);
        connect(a, &QAction::triggered, this, [this, k] { ForgetUnread(k); });
    }
    removeMenu_->setEnabled(!antennas.empty() || !unread.empty());
    useAsBand_->setEnabled(!antennas.empty());
    measuredWhere_->setEnabled(!antennas.empty());
}

void SweepView::MeasuredChanged() {
    FillRemoveMenu();
    RecomputeNow();
    emit MeasurementsChanged();
}

bool SweepView::SetMeasuredAfter(int index, int after) {
    return sources_->SetMeasuredAfter(index, after);
}

void SweepView::MeasuredWhere_Click() {
    QStringList names;
    std::vector<int> current;
    const auto &antennas = sources_->Antennas();
    for (int k = 0; k < static_cast<int>(antennas.size()); ++k) {
        names << QStringLiteral("M%1 %2").arg(k + 1).arg(QFileInfo(antennas[k].path).fileName());
        current.push_back(antennas[k].measuredAfter);
    }
    SweepInputs in = results_.Inputs();
    if (station_) in.chain = station_->Feed().chain;
    std::vector<std::string> elements;
    for (const ChainElement &e : in.Resolved())
        elements.push_back(ChainElementName(e, "main line"));
    if (const auto where = AskMeasuredWhere(this, names, current, elements))
        SetMeasuredAfter(where->antenna, where->after);
}

bool SweepView::UseAsBand(int index, double startMhz, double endMhz, int band, QString *why) {
    const auto refuse = [why](const QString &text) {
        if (why) *why = text;
        return false;
    };
    const auto &antennas = sources_->Antennas();
    if (index < 0 || index >= static_cast<int>(antennas.size()))
        return refuse(QStringLiteral("there is no such measurement"));
    if (band < kFirstBand || band > kLastBand)
        return refuse(QStringLiteral("the band number must be 1 to 10"));
    // A measurement taken behind elements of the chain gives the antenna's
    // own impedance, as the view found it.
    std::vector<MeasuredPoint> carried;
    if (antennas[index].measuredAfter != 0)
        for (const SweptBand &swept : results_.Bands())
            if (swept.measuredId == antennas[index].id)
                for (const ExactPoint &p : swept.points)
                    if (p.Ok()) carried.push_back({p.mhz, p.load.Re, p.load.Im});
    const std::vector<MeasuredPoint> &points =
        antennas[index].measuredAfter != 0 ? carried : *antennas[index].points;
    if (points.empty()) return refuse(QStringLiteral("the measurement has no figures here"));
    if (!(startMhz > 0) || !(startMhz < endMhz))
        return refuse(QStringLiteral("the start frequency must be above 0 MHz and below the end"));
    const auto start = MeasuredAt(points, startMhz);
    const auto end = MeasuredAt(points, endMhz);
    if (!start || !end)
        return refuse(QStringLiteral("the measurement runs from %1 to %2 MHz only")
                          .arg(Mhz(points.front().mhz), Mhz(points.back().mhz)));
    // A model has figures only where it was computed: nothing to take between.
    const std::vector<MhzRange> &computed = antennas[index].computed;
    if (antennas[index].modelled && !WithinOneRange(computed, startMhz, endMhz)) {
        QStringList ranges;
        for (const MhzRange &r : computed)
            ranges << Mhz(r.low) + QStringLiteral(" – ") + Mhz(r.high);
        return refuse(QStringLiteral("%1 – %2 MHz reaches into a gap of the model: it was "
                                     "computed only at %3 MHz")
                          .arg(Mhz(startMhz), Mhz(endMhz), ranges.join(QStringLiteral(", "))));
    }
    // R and X to the milliohm, far finer than any analyser measures, so that
    // the boxes show no digits of the interpolation's rounding (nor "-0").
    const auto ohms = [](double v) { return BoxForm(std::round(v * 1000) / 1000 + 0.0); };
    // The band number first, so that the band boxes show that band and the
    // entries after it are stored into it by their change handlers.
    project_.TypeIn({{&Boxes::BAND, std::to_string(band)},
                     {&Boxes::FRQ, BoxForm(start->mhz)},
                     {&Boxes::LDR, ohms(start->r)},
                     {&Boxes::LDX, ohms(start->x)},
                     {&Boxes::FRQEND, BoxForm(end->mhz)},
                     {&Boxes::LDREND, ohms(end->r)},
                     {&Boxes::LDXEND, ohms(end->x)}});
    return true;
}

void SweepView::UseAsBand_Click() {
    const auto &antennas = sources_->Antennas();
    if (antennas.empty()) return;
    QDialog dialog(this);
    dialog.setObjectName("SweepUseAsBand");
    dialog.setWindowTitle("Use as band");
    auto *form = new QFormLayout(&dialog);
    auto *which = new QComboBox(&dialog);
    which->setObjectName("cboUseMeasured");
    for (int k = 0; k < static_cast<int>(antennas.size()); ++k)
        which->addItem(
            QStringLiteral("M%1 %2").arg(k + 1).arg(QFileInfo(antennas[k].path).fileName()));
    auto *start = new QDoubleSpinBox(&dialog);
    start->setObjectName("spnUseStart");
    auto *end = new QDoubleSpinBox(&dialog);
    end->setObjectName("spnUseEnd");
    for (QDoubleSpinBox *box : {start, end}) {
        box->setDecimals(6);
        box->setSuffix(" MHz");
    }
    auto *band = new QSpinBox(&dialog);
    band->setObjectName("spnUseBand");
    band->setRange(kFirstBand, kLastBand);
    band->setValue(std::clamp(static_cast<int>(std::lround(Num(b_.BAND))), kFirstBand, kLastBand));
    form->addRow("&Measurement:", which);
    form->addRow("&Start frequency:", start);
    form->addRow("&End frequency:", end);
    form->addRow("&Band number:", band);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The range of the chosen measurement, from its first to its last
    // frequency above 0 MHz.
    const auto chosen = [&](int k) {
        const std::vector<MeasuredPoint> &pts = *antennas[k].points;
        double low = pts.front().mhz;
        if (low <= 0 && pts.size() > 1) low = pts[1].mhz;
        for (QDoubleSpinBox *box : {start, end})
            box->setRange(low, pts.back().mhz);
        start->setValue(low);
        end->setValue(pts.back().mhz);
    };
    chosen(0);
    connect(which, &QComboBox::currentIndexChanged, &dialog, [&](int k) {
        if (k >= 0) chosen(k);
    });
    if (dialog.exec() != QDialog::Accepted) return;
    QString why;
    if (!UseAsBand(which->currentIndex(), start->value(), end->value(), band->value(), &why))
        ShowMessage("Use as band", QStringLiteral("The band was not filled: %1.").arg(why));
}

} // namespace varnok
