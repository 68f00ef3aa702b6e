/*
 * Edits the station's feed chain as a table with one row per element of the resolved chain, plus a
 * choice of where the tuner sits. Each change follows the same path: copy the station's feed,
 * resolve its chain, change the copy, then Store it. Store sets the feed on the station and
 * refills the table from the station. `filling_` is set during Fill, so the signals the refill
 * raises are not taken as edits. `elementJson` is sized to the chain and inserted, erased and
 * swapped in step with it.
 */
#include "station/chainwindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "core/numtext.h"
#include "ui/station.h"

namespace varnok {

namespace {

// The columns of the table; a cell an element does not have is greyed.
enum Column { Kind, Z0, Vf, Loss, LossMhz, Length, Ratio, LossDb, Port, Columns };
constexpr const char *kHeader[Columns] = {"Element",     "Z0 (ohm)", "VF",
                                          "dB/100 ft",   "@ MHz",    "Length (ft)",
                                          "Ratio n:1",   "Loss (dB)", "Antenna port"};

// The columns an element has, editable.
bool Has(const ChainElement &e, int column) {
    // The main line has no editable cells. A line with a cable name takes only a length; other
    // lines take Z0 through Length.
    if (const auto *l = std::get_if<ChainLine>(&e)) {
        if (l->main) return false;
        if (!l->cable.empty()) return column == Length;
        return column >= Z0 && column <= Length;
    }
    if (std::holds_alternative<ChainBalun>(e)) return column == Ratio || column == LossDb;
    // An element that is neither a line nor a balun has only the Port column.
    return column == Port;
}

// Returns a pointer to the element's numeric figure for a column, or null where the column holds
// no number, such as Kind, Port, or Ratio on a line.
double *Field(ChainElement &e, int column) {
    if (auto *l = std::get_if<ChainLine>(&e)) {
        switch (column) {
        case Z0: return &l->line.r0;
        case Vf: return &l->line.vf;
        case Loss: return &l->line.lossDb100;
        case LossMhz: return &l->line.lossMhz;
        case Length: return &l->line.lengthFeet;
        default: return nullptr;
        }
    }
    if (auto *b = std::get_if<ChainBalun>(&e)) return column == Ratio ? &b->ratio : column == LossDb ? &b->lossDb : nullptr;
    return nullptr;
}

QString CellText(const ChainElement &e, int column) {
    if (column == Kind) return QString::fromStdString(ChainElementName(e, "the main window's line"));
    if (!Has(e, column)) return {};
    // Has lets Port through only for an element that is neither a line nor a balun, which is read
    // here as a two-port.
    if (column == Port) return QString::number(std::get<ChainTwoPort>(e).antennaPort);
    // The const_cast only lets Field be reused; the figure is only read.
    double *f = Field(const_cast<ChainElement &>(e), column);
    return f ? QString::fromStdString(BoxForm(*f)) : QString();
}

} // namespace

ChainWindow::ChainWindow(Station &station, QWidget *parent) : QDialog(parent), station_(station) {
    setObjectName("ChainWindow");
    setWindowTitle("Feed chain");
    auto *top = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    place_ = new QComboBox(this);
    place_->setObjectName("TunerPlace");
    // Index 0 means transmitter and 1 means antenna; both the handler below and Fill rely on this
    // order.
    place_->addItem("At the transmitter");
    place_->addItem("At the antenna's feedpoint (remote tuner)");
    form->addRow("&Tuner:", place_);
    top->addLayout(form);

    table_ = new QTableWidget(0, Columns, this);
    table_->setObjectName("ChainTable");
    QStringList header;
    for (const char *h : kHeader) header << h;
    table_->setHorizontalHeaderLabels(header);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    top->addWidget(table_);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const char *caption, auto handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With autoDefault off, pressing Enter while editing a cell does not press one of these
        // buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    button("btnChainAddLine", "Add &line", [this] {
        // A new line is not the main line and has no cable name, so all its line columns can be
        // edited.
        Add(ChainLine{ExactFeedline{50, 10, 0.66, 1.1, 30}, false, {}});
    });
    button("btnChainAddBalun", "Add &balun", [this] { Add(ChainBalun{4, 0}); });
    button("btnChainAddTwoPort", "Add t&wo-port...", [this] { AddTwoPort(); });
    button("btnChainRemove", "&Remove", [this] { Remove(); });
    button("btnChainUp", "&Up", [this] { Move(-1); });
    button("btnChainDown", "&Down", [this] { Move(1); });
    top->addLayout(buttons);

    connect(table_, &QTableWidget::cellChanged, this, &ChainWindow::Edited);
    connect(place_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A change of index during Fill is the refill, not the user, so it is ignored.
        if (filling_) return;
        StationFile feed = station_.Feed();
        feed.place = index == 1 ? TunerPlace::Antenna : TunerPlace::Transmitter;
        Store(feed);
    });
    Fill();
    resize(760, 320);
}

void ChainWindow::Fill() {
    filling_ = true;
    FeedChain chain = ResolveChain(station_.Feed().chain, {});
    place_->setCurrentIndex(station_.Feed().place == TunerPlace::Antenna ? 1 : 0);
    // The selected row is kept across the rebuild and selected again if it still exists.
    const int selected = table_->currentRow();
    table_->setRowCount(static_cast<int>(chain.size()));
    for (int r = 0; r < table_->rowCount(); ++r)
        for (int c = 0; c < Columns; ++c) {
            auto *item = new QTableWidgetItem(CellText(chain[r], c));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (Has(chain[r], c)) flags |= Qt::ItemIsEditable;
            else if (c != Kind) flags &= ~Qt::ItemIsEnabled;
            item->setFlags(flags);
            table_->setItem(r, c, item);
        }
    if (selected >= 0 && selected < table_->rowCount()) table_->selectRow(selected);
    filling_ = false;
}

void ChainWindow::Store(StationFile feed) {
    station_.SetFeed(feed);
    Fill();
}

void ChainWindow::Edited(int row, int column) {
    if (filling_) return;
    StationFile feed = station_.Feed();
    feed.chain = ResolveChain(feed.chain, {});
    if (row < 0 || row >= static_cast<int>(feed.chain.size())) return;
    ChainElement &e = feed.chain[row];
    const QString text = table_->item(row, column)->text();
    if (column == Port) {
        // "2" picks port 2; any other text picks port 1.
        if (auto *t = std::get_if<ChainTwoPort>(&e)) t->antennaPort = text.trimmed() == "2" ? 2 : 1;
    } else if (double *f = Field(e, column)) {
        const double v = ReadNumber(text.toStdString());
        // A figure no element has (a ratio or impedance of 0, a negative
        // length) is not taken: the cell shows the element's figure again.
        const bool positive = column == Z0 || column == Vf || column == Ratio;
        // Z0, VF and Ratio must be above zero; other figures may be zero. A refused figure leaves
        // the element as it was, and Store's refill shows the old value again: "-5" in Length is
        // refused, but "0" in Loss is taken.
        if (std::isfinite(v) && (positive ? v > 0 : v >= 0)) *f = v;
    }
    if (feed.elementJson.size() < feed.chain.size()) feed.elementJson.resize(feed.chain.size());
    Store(feed);
}

void ChainWindow::Add(const ChainElement &element) {
    StationFile feed = station_.Feed();
    feed.chain = ResolveChain(feed.chain, {});
    feed.elementJson.resize(feed.chain.size());
    // After the chosen element (towards the transmitter), else at the end.
    const int row = table_->currentRow();
    // The new element goes after the selected row, or at the end when nothing is selected. With
    // row 2 selected in four elements, it is inserted at 3.
    const std::size_t at = row >= 0 ? static_cast<std::size_t>(row) + 1 : feed.chain.size();
    feed.chain.insert(feed.chain.begin() + at, element);
    feed.elementJson.insert(feed.elementJson.begin() + at, QJsonObject{});
    Store(feed);
    // The selection is set after Store, because the refill rebuilds the rows.
    table_->selectRow(static_cast<int>(at));
}

void ChainWindow::AddTwoPort() {
    const QString path = QFileDialog::getOpenFileName(
        this, "Add two-port", {}, "Touchstone two-port (*.s2p *.S2P);;All files (*)");
    if (path.isEmpty()) return;
    const TwoPortRead r = ReadTouchstone2File(path.toStdString());
    // On a read error, the reason is shown and nothing is added.
    if (!r.data) {
        QMessageBox::warning(this, "Add two-port", QString::fromStdString(r.error));
        return;
    }
    // A new two-port starts with antenna port 1.
    Add(ChainTwoPort{std::make_shared<const TwoPortData>(*r.data), 1, path.toStdString()});
}

void ChainWindow::Remove() {
    const int row = table_->currentRow();
    StationFile feed = station_.Feed();
    feed.chain = ResolveChain(feed.chain, {});
    if (row < 0 || row >= static_cast<int>(feed.chain.size())) return;
    // The main window's line stays: it is the line the main window shows.
    if (const auto *l = std::get_if<ChainLine>(&feed.chain[row]); l && l->main) return;
    feed.elementJson.resize(feed.chain.size());
    feed.chain.erase(feed.chain.begin() + row);
    feed.elementJson.erase(feed.elementJson.begin() + row);
    Store(feed);
}

void ChainWindow::Move(int by) {
    const int row = table_->currentRow();
    StationFile feed = station_.Feed();
    feed.chain = ResolveChain(feed.chain, {});
    const int to = row + by;
    // A move past either end is ignored, so Up on row 0 does nothing.
    if (row < 0 || to < 0 || to >= static_cast<int>(feed.chain.size())) return;
    feed.elementJson.resize(feed.chain.size());
    std::swap(feed.chain[row], feed.chain[to]);
    std::swap(feed.elementJson[row], feed.elementJson[to]);
    Store(feed);
    // The selection follows the moved element.
    table_->selectRow(to);
}

} // namespace varnok
