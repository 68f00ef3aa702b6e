// The boxes of the main window that the panels share, by name, and the two
// tables that pair them with the project state. Every place that copies
// between boxes and state goes through these tables.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/datafile.h"
#include "core/noresult.h"
#include "core/state.h"
#include "core/units.h"

namespace varnok {

// The main window's text boxes, named as their objectName.
struct Boxes {
    QLineEdit *DESC, *BAND, *FRQ, *LDR, *LDX, *FRQEND, *LDREND, *LDXEND, *COLOR;
    QLineEdit *LNZ, *PWR, *Z0, *LENGTH, *VF, *LOSS, *FRLOSS, *Pout;
    QLineEdit *FRQ1, *SWRIN, *ZX01, *LAMDA, *VOLT, *AMPS, *PWLOSS, *SWROUT;
    QLineEdit *ZINR, *ZINX, *LDRF, *LDXF;
};

// A band entry box and the band-table column it edits.
struct BandBinding {
    QLineEdit *Boxes::*box;
    BandColumn Global::*column;
};

// A box and the state cell it is stored in. A length or a loss per 100 is
// held in feet (dB/100 ft) and shown in the unit the window shows.
struct CellBinding {
    QLineEdit *Boxes::*box;
    StateValue Global::*cell;
    Measure measure = Measure::Plain;
};

// The six band entry boxes, in data-file order.
inline constexpr std::array<BandBinding, 6> kBandBoxes = {{
    {&Boxes::FRQ, &Global::BandFrq},
    {&Boxes::LDR, &Global::BandLdR},
    {&Boxes::LDX, &Global::BandLdX},
    {&Boxes::FRQEND, &Global::BandFrqEnd},
    {&Boxes::LDREND, &Global::BandLdREnd},
    {&Boxes::LDXEND, &Global::BandLdXEnd},
}};

// The five feedline boxes, then the colour and band numbers: the cells of a
// data file's last line, in its order.
inline constexpr std::array<CellBinding, 7> kLineBoxes = {{
    {&Boxes::Z0, &Global::FeedZ0},
    {&Boxes::LENGTH, &Global::FeedLength, Measure::Length},
    {&Boxes::VF, &Global::FeedVF},
    {&Boxes::LOSS, &Global::FeedLoss, Measure::LossPer100},
    {&Boxes::FRLOSS, &Global::FeedLossFrq},
    {&Boxes::COLOR, &Global::PlotColor},
    {&Boxes::BAND, &Global::CurBand},
}};
inline constexpr std::size_t kFeedlineBoxCount = 5; // the first five of kLineBoxes

constexpr bool SameOrder(const std::array<BandBinding, 6> &boxes) {
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (boxes[k].column != kFileBandColumns[k]) return false;
    return true;
}
constexpr bool SameOrder(const std::array<CellBinding, 7> &boxes) {
    for (std::size_t k = 0; k < boxes.size(); ++k)
        if (boxes[k].cell != kFeedlineCells[k]) return false;
    return true;
}
static_assert(SameOrder(kBandBoxes), "band boxes in data-file order");
static_assert(SameOrder(kLineBoxes), "line boxes in data-file order");

// Every box and the caption a user reads beside it, as messages name the box.
struct BoxCaption {
    QLineEdit *Boxes::*box;
    const char *caption;
};
inline constexpr std::array<BoxCaption, 29> kBoxCaptions = {{
    {&Boxes::DESC, "DESCRIPTION"},
    {&Boxes::BAND, "BAND 1-10"},
    {&Boxes::FRQ, "START FRQ"},
    {&Boxes::LDR, "R at START FRQ"},
    {&Boxes::LDX, "X at START FRQ"},
    {&Boxes::FRQEND, "END FRQ"},
    {&Boxes::LDREND, "R at END FRQ"},
    {&Boxes::LDXEND, "X at END FRQ"},
    {&Boxes::COLOR, "COLOR"},
    {&Boxes::LNZ, "SOURCE"},
    {&Boxes::PWR, "PW IN"},
    {&Boxes::Z0, "ZR"},
    {&Boxes::LENGTH, "L"},
    {&Boxes::VF, "VF"},
    {&Boxes::LOSS, "DB/100"},
    {&Boxes::FRLOSS, "@ MHz"},
    {&Boxes::Pout, "PW OUT"},
    {&Boxes::FRQ1, "FRQ"},
    {&Boxes::SWRIN, "SWR at Z IN"},
    {&Boxes::ZX01, "ZX"},
    {&Boxes::LAMDA, "LAMDA"},
    {&Boxes::VOLT, "VOLTS"},
    {&Boxes::AMPS, "AMPS"},
    {&Boxes::PWLOSS, "LOSS"},
    {&Boxes::SWROUT, "SWR at Z OUT"},
    {&Boxes::ZINR, "Z IN R"},
    {&Boxes::ZINX, "Z IN X"},
    {&Boxes::LDRF, "Z OUT R"},
    {&Boxes::LDXF, "Z OUT X"},
}};
static_assert(kBoxCaptions.size() * sizeof(QLineEdit *) == sizeof(Boxes),
              "a caption for every box");

// The caption of `box` ("" for a box that is not one of `boxes`).
const char *Caption(const Boxes &boxes, const QLineEdit *box);

// The caption of the loss per 100 in `unit`: "DB/100" in feet, as always;
// "DB/100 m" in metres.
const char *LossCaption(LengthUnit unit);

// A box a command reads and the part its number plays in the figures: a
// figure without result whose culprit is that part names the box.
struct Input {
    Culprit part; // None: a box that only a magnitude too large can be blamed on
    QLineEdit *Boxes::*box;
};

// The box among `inputs` that a figure without result goes back to: of the
// boxes playing the culprit's part, the first whose number is out of its
// bounds (0 or below for a frequency or R0, below 0 for a loss, length,
// resistance or power), else the first; for a magnitude too large, the box
// whose number lies furthest from 1 in order of magnitude. Null when none.
QLineEdit *AtFault(const Boxes &boxes, std::span<const Input> inputs, Culprit culprit);

// The reason of `e` with the box at fault and the number it reads:
// "the frequency is 0 (FRQ reads as 0)"; the reason alone when no box is.
std::string Named(const NoResult &e, const Boxes &boxes, std::span<const Input> inputs);

// Number in a box, by the program's rule for reading numbers.
double Num(const QLineEdit *box);
// Sets a box's text; the same text again changes nothing and runs no change
// handler (and spares the box a new layout). A box the user is not typing in
// shows the beginning of the text, as it is read.
void SetText(QLineEdit *box, const std::string &text);
// Writes the box form of `value`; throws NoResult for a value that is not finite.
void Show(QLineEdit *box, double value);

// The width, in pixels, that `box` draws its text in.
int TextRoom(const QLineEdit *box);
// Keeps the whole text of every box as its tooltip while it does not fit, for
// text the program writes and text the user types alike. The window's boxes
// keep their size and font.
void TipWhenClipped(const Boxes &boxes);

// The boxes that SetText (and Show) write while a record lives: what a command
// has written so far. Records nest; each one notes every write made while it
// lives. Tooltip updates of the boxes changed meanwhile wait for the
// outermost record to end.
class WriteRecord {
  public:
    WriteRecord();
    ~WriteRecord();
    WriteRecord(const WriteRecord &) = delete;
    WriteRecord &operator=(const WriteRecord &) = delete;

    bool Wrote(const QLineEdit *box) const { return written_.contains(box); }
    void Forget() { written_.clear(); }
    void Note(const QLineEdit *box);
    // Runs `update` for `box` once, when the outermost record ends.
    void Defer(QLineEdit *box, std::function<void()> update);

  private:
    std::set<const QLineEdit *> written_;
    std::vector<std::pair<QPointer<QLineEdit>, std::function<void()>>> deferred_;
    WriteRecord *outer_;
};

} // namespace varnok
