// The Feed chain window (Station, Feed chain...): the elements between the
// antenna and the transmitter, in order from the antenna, as a table with
// add, remove, up and down, and where the tuner sits. Every change goes
// straight to the Station, which remembers it.
#pragma once

#include <QDialog>

#include "ui/stationfile.h"

class QComboBox;
class QTableWidget;

namespace varnok {

class Station;

class ChainWindow : public QDialog {
    Q_OBJECT

  public:
    ChainWindow(Station &station, QWidget *parent);

    // Shows the station's chain in the table.
    void Fill();

  private:
    void Edited(int row, int column);
    void Add(const ChainElement &element);
    void AddTwoPort();
    void Remove();
    void Move(int by);
    void Store(StationFile feed);

    Station &station_;
    bool filling_ = false;
    QTableWidget *table_ = nullptr;
    QComboBox *place_ = nullptr;
};

} // namespace varnok
