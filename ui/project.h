// The project state and the boxes that show it: filling the boxes from the
// state, and the change handlers that store an edit into the state at once.
#pragma once

#include "core/state.h"
#include "ui/boxes.h"

namespace varnok {

class ProjectBoxes {
  public:
    // Connects the change handlers of the description, the band number and
    // the six band entry boxes; they run nested inside every write.
    ProjectBoxes(Global &g, const Boxes &boxes);

    Global &State() { return g_; }
    const Boxes &Box() const { return b_; }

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

    // Band number of the BAND box as an index into the band table.
    int BandIndex() const;

    void DESC_Change();
    void BAND_Change();
    void BandEntry_Change(const BandBinding &entry);

  private:
    Global &g_;
    const Boxes &b_;
};

} // namespace varnok
