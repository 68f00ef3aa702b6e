#include "chart/chartpanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/bandlabel.h"
#include "chart/chartbox.h"
#include "core/noresult.h"
#include "core/numtext.h"
#include "linemath/bandsweep.h"
#include "linemath/feedline.h"
#include "ui/commands.h"
#include "ui/linefigures.h"
#include "ui/toolkit.h"

namespace varnok {

namespace {
constexpr double kChartTopY = 0.2;
} // namespace

double ChartY(double swr) {
    const double y = 15 - kChartDb * std::log(swr);
    return std::clamp(y, kChartTopY, 14.8);
}

namespace {

// An SWR the chart cannot show: above its top line (SWR 30.2), where the
// curve lies flat on the top border.
bool OffScale(double swr) {
    return 15 - kChartDb * std::log(swr) < kChartTopY;
}

// The readout boxes a click on the chart fills; a new plot empties those that
// still show the click's figures, which belong to the earlier plot.
constexpr QLineEdit *Boxes::*kClickReadout[] = {
    &Boxes::FRQ1, &Boxes::LAMDA, &Boxes::ZINX,   &Boxes::ZINR, &Boxes::SWRIN, &Boxes::LDRF,
    &Boxes::LDXF, &Boxes::PWLOSS, &Boxes::Pout, &Boxes::VOLT, &Boxes::AMPS};

// Side-by-side label: start and end text 11 characters apart in all, at least
// one blank between them when they are longer together.
QString SideBySideLabel(const QString &start, const QString &end) {
    const auto blanks = std::max<qsizetype>(1, 11 - start.size() - end.size());
    return start + QString(blanks, ' ') + end;
}

// The band labels under the chart, one tenth of it each: name and left edge
// in twips; the first is aligned left, the last right, the others centred.
struct BandLabelSpec {
    const char *name;
    int left;
};
constexpr BandLabelSpec kBandLabels[] = {
    {"Label35", 960},  {"Label37", 1815}, {"Label38", 2670}, {"Label39", 3525}, {"Label40", 4380},
    {"Label41", 5235}, {"Label42", 6090}, {"Label43", 6945}, {"Label44", 7800}, {"Label45", 8655}};
constexpr int kBandLabelTop = 4320, kBandLabelWidth = 855, kBandLabelHeight = 255;

// The boxes a sweep reads, and the readout after it, by the part they play (a
// reason without result names the one at fault).
constexpr Input kSweepInputs[] = {
    {Culprit::Frequency, &Boxes::FRQ},        {Culprit::Frequency, &Boxes::FRQEND},
    {Culprit::Impedance, &Boxes::LDR},        {Culprit::None, &Boxes::LDX},
    {Culprit::Impedance, &Boxes::LDREND},     {Culprit::None, &Boxes::LDXEND},
    {Culprit::LineImpedance, &Boxes::Z0},     {Culprit::Loss, &Boxes::LOSS},
    {Culprit::Loss, &Boxes::LENGTH},          {Culprit::None, &Boxes::VF},
    {Culprit::LossFrequency, &Boxes::FRLOSS}, {Culprit::Reference, &Boxes::LNZ},
};
constexpr Input kReadoutInputs[] = {
    {Culprit::Frequency, &Boxes::FRQ1}, {Culprit::None, &Boxes::FRQ},
    {Culprit::None, &Boxes::FRQEND},    {Culprit::Impedance, &Boxes::LDR},
    {Culprit::None, &Boxes::LDX},       {Culprit::Impedance, &Boxes::LDREND},
    {Culprit::None, &Boxes::LDXEND},    {Culprit::LineImpedance, &Boxes::Z0},
    {Culprit::Loss, &Boxes::LOSS},      {Culprit::Loss, &Boxes::LENGTH},
    {Culprit::None, &Boxes::VF},        {Culprit::LossFrequency, &Boxes::FRLOSS},
    {Culprit::Reference, &Boxes::LNZ},  {Culprit::Power, &Boxes::PWR},
};

} // namespace

ChartPanel::ChartPanel(QWidget *client, ProjectBoxes &project, Commands &commands)
    : project_(project), g_(project.State()), b_(project.Box()), commands_(commands) {
    for (std::size_t k = 0; k < bandLabels_.size(); ++k) {
        auto *label = new varnok::BandLabel(client);
        label->SetCaption(" ");
        label->setObjectName(kBandLabels[k].name);
        label->setGeometry(
            Twips(kBandLabels[k].left, kBandLabelTop, kBandLabelWidth, kBandLabelHeight));
        const Qt::Alignment across = k == 0                        ? Qt::AlignLeft
                                     : k == bandLabels_.size() - 1 ? Qt::AlignRight
                                                                   : Qt::AlignHCenter;
        label->setAlignment(across | Qt::AlignTop);
        bandLabels_[k] = label;
    }

    Picture1 = new ChartBox(client);
    Picture1->setObjectName("Picture1");
    Picture1->setGeometry(Twips(960, 600, 8535, 3735));
    Picture1->setAccessibleName("SWR chart");
    Picture1->MouseDown = [this](int button, int shift, double x, double y) {
        commands_.Run([=, this] {
            Picture1_MouseDown(button, shift, static_cast<float>(x), static_cast<float>(y));
        });
    };
    Picture1->KeyDown = [this](int key) { return Picture1_KeyDown(key); };
    UpdateDescription();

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

    Command1 = MakeButton(client, "Command1", "PLOT SINGLE BAND", Twips(0, 6720, 1935, 255));
    Command3 = MakeButton(client, "Command3", "PLOT ALL BANDS", Twips(0, 7080, 1935, 255));
    Command2 = MakeButton(client, "Command2", "CLEAR PLOT", Twips(240, 7440, 1215, 255));
    commands.OnClick(Command1, [this] { Command1_Click(); });
    commands.OnClick(Command2, [this] { Command2_Click(); });
    commands.OnClick(Command3, [this] { Command3_Click(); });
}

// Thirteen horizontal lines at SWR 1..10, 10, 20, 30 (y = 15 − 4.343·ln SWR)
// and ten vertical lines at x = 1..10, drawn over what the chart shows.
void ChartPanel::DrawGrid() {
    std::vector<QLineF> lines;
    for (int i = 1; i <= 13; ++i) {
        const double v = i <= 10 ? i : 10.0 * (i - 10);
        const double y = 15 - kChartDb * std::log(v);
        g_.GridY[i] = y;
        lines.emplace_back(0, y, 10, y);
    }
    for (int i = 1; i <= 10; ++i)
        lines.emplace_back(i, 0, i, 15);
    Picture1->DrawLines(lines, Picture1->Foreground());
}

BandLabel *ChartPanel::BandLabel(int band) const {
    return band >= kFirstBand && band <= kLastBand ? bandLabels_[band - 1] : nullptr;
}

void ChartPanel::ClearBandLabels() {
    for (varnok::BandLabel *label : bandLabels_)
        label->SetCaption(QString());
}

void ChartPanel::Command2_Click() {
    Picture1->Clear();
    DrawGrid();
    curves_.clear();
    cursor_.reset();
    cursorReadout_.clear();
    Picture1->SetKeyCursor(std::nullopt);
    Picture1->setAccessibleName("SWR chart");
    UpdateDescription();
}

// After a plot: with INDEX COLOR checked the colour number goes up by one;
// a number above 14 then becomes 0 (bright white is never reached).
void ChartPanel::ColorStep() {
    if (Check1->isChecked()) SetText(b_.COLOR, BoxForm(Num(b_.COLOR) + 1));
    if (Num(b_.COLOR) > 14) SetText(b_.COLOR, "0");
}

// Sweeps the band in the six band boxes (SweepBand), keeps its points in the
// sweep point arrays and draws the SWR at the transmitter end, across the
// chart (FULL WIDTH) or in the band's own tenth (SIDE BY SIDE). A point
// without result is noted for the status line and the segments touching it
// are not drawn.
void ChartPanel::PLOT(int L) {
    commands_.Reads(b_, kSweepInputs);
    L = std::clamp(L, 0, kBandSlots - 1);
    for (const BandBinding &entry : kBandBoxes)
        (g_.*entry.column)[L] = StateValue::Number(Num(b_.*entry.box));
    const BandEnds band{Num(b_.FRQ), Num(b_.FRQEND), Num(b_.LDR),
                        Num(b_.LDX), Num(b_.LDREND), Num(b_.LDXEND)};

    const double vf = SweepVf(Num(b_.VF));
    const double lossMhz = SweepLossMhz(Num(b_.FRLOSS), Num(b_.FRQ));
    g_.FeedVF = StateValue::Number(vf);
    g_.FeedLossFrq = StateValue::Number(lossMhz);

    DrawGrid();

    if (band.startMhz != 0) {
        const bool fullWidth = !Option2->isChecked();
        const double bandNumber = Num(b_.BAND);
        if (fullWidth) {
            varnok::BandLabel *start = bandLabels_.front(), *middle = BandLabel(6),
                              *end = bandLabels_.back();
            start->SetCaption(" " + b_.FRQ->text());
            middle->SetCaption(
                QString::fromStdString(BlankBeforeForm(band.startMhz / 2 + band.endMhz / 2)));
            middle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            end->SetCaption("      " + b_.FRQEND->text());
        } else {
            BandLabel(6)->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            if (bandNumber == std::floor(bandNumber))
                if (varnok::BandLabel *label = BandLabel(static_cast<int>(bandNumber)))
                    label->SetCaption(SideBySideLabel(b_.FRQ->text(), b_.FRQEND->text()));
        }

        const SweepLine line{Num(b_.Z0), project_.Held(&Boxes::LENGTH),
                             vf,         project_.Held(&Boxes::LOSS),
                             lossMhz,    Num(b_.LNZ)};
        const BandSweep sweep = SweepBand(band, line);
        const QColor color = CurveColor(Num(b_.COLOR));
        std::vector<QLineF> curve;
        for (int i = 0; i <= kSweepSteps; ++i) {
            const SweepPoint &p = sweep[i];
            g_.PtFrq[i] = p.mhz;
            g_.PtLamda[i] = p.wavelengths;
            g_.PtLdR[i] = p.loadR;
            g_.PtLdX[i] = p.loadX;
            g_.PtZinR[i] = p.zinR;
            g_.PtZinX[i] = p.zinX;
            g_.PtSWR[i] = p.swr;
            // The boxes show the figures of the last point that has them.
            if (p.zx) Show(b_.ZX01, *p.zx);
            if (!p.HasResult()) {
                commands_.NoteNoResult({p.why, p.culprit});
                continue;
            }
            if (p.loadSwr)
                Show(b_.SWROUT, *p.loadSwr);
            else // the load-end SWR only; the point stands
                commands_.NoteNoResult({p.whyLoad, p.culpritLoad});
            if (i == 0 || !sweep[i - 1].HasResult()) continue;
            const double xa = fullWidth ? i - 1 : (bandNumber - 1) + (i - 1) / 10.0;
            const double xb = fullWidth ? i : (bandNumber - 1) + i / 10.0;
            curve.emplace_back(xa, ChartY(sweep[i - 1].swr), xb, ChartY(p.swr));
        }
        if (!curve.empty()) Picture1->DrawLines(curve, color);
        Curve drawn{band.startMhz, band.endMhz, {}, {}, {}};
        for (const SweepPoint &p : sweep) {
            if (!p.HasResult()) continue;
            if (!drawn.lowestSwr || p.swr < *drawn.lowestSwr) {
                drawn.lowestSwr = p.swr;
                drawn.lowestAtMhz = p.mhz;
            }
            drawn.highestSwr = std::max(drawn.highestSwr.value_or(p.swr), p.swr);
        }
        if (fullWidth)
            NoteCurve(true, RoundIndex(bandNumber, kLastBand), drawn);
        else if (bandNumber == std::floor(bandNumber) && bandNumber >= kFirstBand &&
                 bandNumber <= kLastBand)
            NoteCurve(false, static_cast<int>(bandNumber), drawn);
        // Each run of points off the top of the scale: an arrow at its middle.
        for (int i = 0; i <= kSweepSteps; ++i) {
            if (!sweep[i].HasResult() || !OffScale(sweep[i].swr)) continue;
            int last = i;
            while (last < kSweepSteps && sweep[last + 1].HasResult() &&
                   OffScale(sweep[last + 1].swr))
                ++last;
            const double mid = (i + last) / 2.0;
            Picture1->DrawOffScaleMark(fullWidth ? mid : (bandNumber - 1) + mid / 10.0, color);
            i = last;
        }
    } else if (!b_.FRQ->text().trimmed().isEmpty()) {
        // An empty start frequency is a band not entered; any other text
        // that reads as 0 is a mistake worth a word.
        commands_.NoteNoResult({"a band cannot start at 0 MHz", Culprit::Frequency});
    }

    if (Option1->isChecked()) ColorStep();
}

// PLOT SINGLE BAND: the band in the boxes across the whole chart, through
// slot 0 of the band table so that the user's bands stay as they are.
void ChartPanel::ClearClickReadout() {
    for (std::size_t k = 0; k < std::size(kClickReadout); ++k)
        if ((b_.*kClickReadout[k])->text() == clickTexts_[k]) SetText(b_.*kClickReadout[k], "");
    clickTexts_ = {};
}

void ChartPanel::Command1_Click() {
    ClearClickReadout();
    ClearBandLabels();
    Option1->setChecked(true);
    if (b_.FRQ->text().isEmpty()) return;
    commands_.Writes({b_.ZX01, b_.SWROUT});
    PLOT(0);
    ColorStep();
}

// PLOT ALL BANDS: every band with a start frequency, one after the other.
void ChartPanel::Command3_Click() {
    ClearClickReadout();
    ClearBandLabels();
    commands_.Writes({b_.ZX01, b_.SWROUT});
    const QString remembered = b_.BAND->text();
    for (int b = kFirstBand; b <= kLastBand; ++b) {
        SetText(b_.BAND, std::to_string(b));
        const StateValue &start = g_.BandFrq[b];
        if (start.IsEmpty() || (start.IsText() && start.AsText().empty())) continue;
        project_.FillBandBoxes(b);
        PLOT(b);
    }
    b_.BAND->setText(remembered);
    ColorStep();
}

// A click on the chart re-sweeps the band under the mouse and reads the
// nearest sweep point back into the read-out boxes.
void ChartPanel::Picture1_MouseDown(int, int, float x, float) {
    const double ux = x; // single precision in, double arithmetic from here
    int n = 0, b = 0;
    if (Option1->isChecked()) {
        n = static_cast<int>(std::clamp(std::floor(ux + 0.5), 0.0, 10.0));
        b = RoundIndex(Num(b_.BAND), kLastBand);
        PLOT(b);
    } else {
        b = static_cast<int>(std::clamp(std::floor(ux) + 1, 1.0, 10.0));
        SetText(b_.BAND, std::to_string(b));
        project_.FillBandBoxes(b);
        PLOT(b);
        n = static_cast<int>(std::clamp(std::floor(10 * (ux + 1.05 - b)), 0.0, 10.0));
    }
    commands_.Reads(b_, kReadoutInputs);
    commands_.Writes({b_.FRQ1, b_.LAMDA, b_.ZX01, b_.ZINX, b_.ZINR, b_.SWRIN, b_.LDRF, b_.LDXF,
                      b_.SWROUT, b_.PWLOSS, b_.Pout, b_.VOLT, b_.AMPS});
    if (Num(b_.FRQ) == 0) {
        CursorAt(b, n, false);
        return;
    }

    Show(b_.FRQ1, g_.PtFrq[n]);
    Show(b_.LAMDA, RoundHalfUp(g_.PtLamda[n], 3));
    const double f = Num(b_.FRQ1), fl = g_.FeedLossFrq.ToNumber();
    const double len = project_.Held(&Boxes::LENGTH), loss = project_.Held(&Boxes::LOSS),
                 z0 = Num(b_.Z0);
    // The readout's own ZX: the attenuation at the frequency as shown, over
    // the sweep's electrical length (a line of no length: that of one foot).
    const double zx =
        len == 0 ? LineReactiveZ0(f, fl, loss, len, g_.FeedVF.ToNumber(), z0, ZxForm::Readout)
                 : ReactiveZ0(Attenuation(f, fl, loss, len), z0, g_.PtLamda[n], ZxForm::Readout);
    Show(b_.ZX01, zx);
    Show(b_.ZINX, g_.PtZinX[n]);
    Show(b_.ZINR, g_.PtZinR[n]);
    Show(b_.SWRIN, RoundHalfUp(g_.PtSWR[n], 1));
    Show(b_.LDRF, g_.PtLdR[n]);
    Show(b_.LDXF, g_.PtLdX[n]);
    Show(b_.SWROUT, Swr(z0, g_.PtLdR[n], g_.PtLdX[n]));
    ShowLineLoss(project_, n);
    ShowLineVolts(b_);
    NoteExactLine(project_, commands_, g_.PtFrq[n], g_.PtLdR[n], g_.PtLdX[n]);
    if (OffScale(g_.PtSWR[n]))
        commands_.Note(QStringLiteral("SWR %1 is off the scale: the chart ends at 30")
                           .arg(b_.SWRIN->text()));
    for (std::size_t k = 0; k < std::size(kClickReadout); ++k)
        clickTexts_[k] = (b_.*kClickReadout[k])->text();
    CursorAt(b, n, true);
}

} // namespace varnok
