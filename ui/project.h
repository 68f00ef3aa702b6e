// The project state and the boxes that show it: filling the boxes from the
// state, and the change handlers that store an edit into the state at once.
// The state holds lengths in feet and losses in dB per 100 ft; the LENGTH and
// LOSS boxes show them in the unit chosen (View, Units), converted here, where
// boxes and state meet, and nowhere else.
#pragma once

#include <QString>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/datafile.h"
#include "core/linetable.h"
#include "core/state.h"
#include "core/units.h"
#include "ui/boxes.h"

namespace varnok {

class ProjectBoxes {
  public:
    // Connects the change handlers of the description, the band number and
    // the six band entry boxes; they run nested inside every write.
    ProjectBoxes(Global &g, const Boxes &boxes);

    Global &State() { return g_; }
    const Global &State() const { return g_; }
    const Boxes &Box() const { return b_; }

    // The unit the LENGTH and LOSS boxes show (feet unless chosen).
    LengthUnit Unit() const { return unit_; }
    // Shows the LENGTH and LOSS boxes in `unit`: each shows the figure it
    // stood for, converted; the state is left as it is. A box that shows the
    // state's figure shows it again from the state, so that switching to and
    // fro never drifts by a rounding.
    void SetUnit(LengthUnit unit);
    // The number of a feedline box as the state holds it and the figures use
    // it: feet for LENGTH, dB per 100 ft for LOSS, whatever the unit shown.
    double Held(QLineEdit *Boxes::*box) const;
    // The seven cells of a data file's last line as the line boxes give them
    // (feet, dB/100 ft): what Save and Exit write.
    FeedlineValues LineValues() const;

    // Shows band table entry `b` in the six band boxes without storing them.
    void FillBandBoxes(int b);
    // Fills every state-backed box from the state, the band number first.
    void RefillBoxes();
    // The steps of RefillBoxes after the band number: the band entries, the
    // description, then the feedline and colour boxes.
    void RefillFromBand();
    // Stores the feedline boxes, the band number and the colour number into
    // the state as the texts they show.
    void StoreLineBoxes();

    // A box of the main window and the text another window writes into it.
    struct Typed {
        QLineEdit *Boxes::*box;
        std::string text;
    };
    // Writes boxes of the main window from another window, in the order
    // given, as a user typing them there and then leaving the main window
    // would: each box's change handler runs (the band entries and the
    // description store themselves), and the line boxes, the band number and
    // the colour number are stored into the state at once, as leaving the
    // main window stores them. The main window lost its activation when the
    // other window came up, so without this its next activation would fill
    // the boxes back from the state. Every window that writes a main-window
    // box does it through here.
    void TypeIn(std::initializer_list<Typed> writes);

    // Band number of the BAND box as an index into the band table.
    int BandIndex() const;

    // The line of the cable table that Use last filled into ZR, VF, DB/100
    // and @ MHz, remembered with the figures those boxes show now (the loss
    // as held, per 100 ft, so that showing metres changes nothing). It is kept
    // for the data file (in the settings, by the file's full path), never in
    // the file itself, whose format stays as it is.
    void SetTableLine(const Feedline &line);
    // The chosen line while ZR, VF, DB/100 and @ MHz still show the texts Use
    // wrote; null when one of them was edited since, or no line was chosen
    // for the current data file.
    std::shared_ptr<const Feedline> TableLine() const;

    void DESC_Change();
    void BAND_Change();
    void BandEntry_Change(const BandBinding &entry);

  private:
    struct Chosen {
        std::shared_ptr<const Feedline> line;
        std::array<std::string, 4> texts; // ZR, VF, DB/100 (held), @ MHz as Use left them
    };
    std::string ChosenText(std::size_t k) const;
    bool StillShown(const Chosen &c) const;
    QString DataFileKey() const;

    Global &g_;
    const Boxes &b_;
    mutable std::optional<Chosen> chosen_;
    mutable QString chosenKey_; // the data file the chosen line was last looked up for
    LengthUnit unit_ = LengthUnit::Feet;
};

} // namespace varnok
