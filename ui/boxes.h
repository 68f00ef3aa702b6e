// The boxes of the main window that the panels share, by name, and the two
// tables that pair them with the project state. Every place that copies
// between boxes and state goes through these tables.
#pragma once

#include <QLineEdit>
#include <array>
#include <string>

#include "core/datafile.h"
#include "core/state.h"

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

// A box and the state cell it is stored in.
struct CellBinding {
    QLineEdit *Boxes::*box;
    StateValue Global::*cell;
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
    {&Boxes::LENGTH, &Global::FeedLength},
    {&Boxes::VF, &Global::FeedVF},
    {&Boxes::LOSS, &Global::FeedLoss},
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

// Number in a box, by the program's rule for reading numbers.
double Num(const QLineEdit *box);
// Sets a box's text; the same text again changes nothing and runs no change
// handler (and spares the box a new layout).
void SetText(QLineEdit *box, const std::string &text);
// Writes the box form of `value`; throws NoResult for a value that is not finite.
void Show(QLineEdit *box, double value);

// The last line of a data file as Save and Exit write it: the texts of the
// line boxes as they stand.
FeedlineValues LineTexts(const Boxes &boxes);

} // namespace varnok
