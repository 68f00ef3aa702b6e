// The project state and the boxes that show it: filling the boxes from the
// state, and the change handlers that store an edit into the state at once.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "core/linetable.h"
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

    // The line of the cable table that Use last filled into ZR, VF, DB/100
    // and @ MHz, remembered with the texts those boxes show now. It is kept
    // for the data file (in the settings, by the file's full path), never in
    // the file itself, whose format stays as it is.
    void SetTableLine(const Feedline &line);
    // The chosen line while ZR, VF, DB/100 and @ MHz still show the texts Use
    // wrote; null when one of them was edited since, or no line was chosen
    // for the current data file.
    std::shared_ptr<const Feedline> TableLine();

    void DESC_Change();
    void BAND_Change();
    void BandEntry_Change(const BandBinding &entry);

  private:
    struct Chosen {
        std::shared_ptr<const Feedline> line;
        std::array<std::string, 4> texts; // ZR, VF, DB/100, @ MHz as Use left them
    };
    bool StillShown(const Chosen &c) const;
    QString DataFileKey() const;

    Global &g_;
    const Boxes &b_;
    std::optional<Chosen> chosen_;
    QString chosenKey_; // the data file the chosen line was last looked up for
};

} // namespace varnok
