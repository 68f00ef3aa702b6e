/*
 * Runs a modal dialog that asks which measured antenna is meant and where along the feed chain it
 * was measured, and converts between the dialog's list positions and the stored `after` value.
 * MeasuredPlaces builds the list of positions, MeasuredPlaceAfter turns a chosen list index into
 * `after`, and MeasuredPlaceOf turns `after` back into a list index. AskMeasuredWhere preselects
 * the place for the antenna first shown and updates it whenever another antenna is chosen.
 */
#include "sweep/measuredwhere.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

#include "chain/chainsweep.h"

namespace varnok {

QStringList MeasuredPlaces(const std::vector<std::string> &elements) {
    QStringList places{QStringLiteral("At the antenna's feedpoint")};
    // `k + 1 < size` keeps the last element out and avoids unsigned underflow when the chain is
    // empty. For n elements the list has n + 1 entries: 0 is the feedpoint, 1 to n − 1 follow an
    // element, and n is the transmitter end. For {"balun", "line"} it reads: feedpoint, after the
    // balun, transmitter end (after the line).
    for (std::size_t k = 0; k + 1 < elements.size(); ++k)
        places << QStringLiteral("After the %1").arg(QString::fromStdString(elements[k]));
    if (!elements.empty())
        places << QStringLiteral("At the transmitter end (after the %1)")
                      .arg(QString::fromStdString(elements.back()));
    return places;
}

// Index 0 or below gives 0, and any index at or beyond the element count gives
// kMeasuredAtTransmitter. For two elements, index 1 gives 1 and index 2 gives
// kMeasuredAtTransmitter. With no elements the only entry, 0, gives 0.
int MeasuredPlaceAfter(int place, std::size_t elements) {
    if (place <= 0) return 0;
    if (static_cast<std::size_t>(place) >= elements) return kMeasuredAtTransmitter;
    return place;
}

int MeasuredPlaceOf(int after, std::size_t elements) {
    // Relies on MeasuredBehind to bring kMeasuredAtTransmitter and out-of-range values back onto a
    // valid list index.
    return static_cast<int>(MeasuredBehind(after, elements));
}

std::optional<MeasuredWhere> AskMeasuredWhere(QWidget *parent, const QStringList &antennas,
                                              const std::vector<int> &current,
                                              const std::vector<std::string> &elements) {
    // With no antennas no dialog is shown, and the caller gets the same empty result as for
    // Cancel.
    if (antennas.isEmpty()) return std::nullopt;
    QDialog dialog(parent);
    dialog.setObjectName("SweepMeasuredWhere");
    dialog.setWindowTitle("Measured where");
    // Every widget is parented to the stack-allocated dialog, so all of them are deleted when the
    // function returns.
    auto *form = new QFormLayout(&dialog);
    auto *which = new QComboBox(&dialog);
    which->setObjectName("cboWhereMeasured");
    which->addItems(antennas);
    auto *place = new QComboBox(&dialog);
    place->setObjectName("cboWherePlace");
    place->addItems(MeasuredPlaces(elements));
    // An index outside `current` leaves the place selection as it was. The lambda captures by
    // reference, which holds only while the dialog runs inside this function.
    const auto show = [&](int k) {
        if (k >= 0 && k < static_cast<int>(current.size()))
            place->setCurrentIndex(MeasuredPlaceOf(current[k], elements.size()));
    };
    show(0);
    QObject::connect(which, &QComboBox::currentIndexChanged, &dialog, show);
    auto *note = new QLabel(
        "A measurement taken behind elements of the feed chain is carried back through them: "
        "the antenna's own impedance is shown and used.",
        &dialog);
    note->setWordWrap(true);
    form->addRow("&Measurement:", which);
    form->addRow("Measured &at:", place);
    form->addRow(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // exec() blocks until OK, Cancel or close. Anything but OK yields nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Both combo boxes are read before the dialog, their parent, is destroyed.
    return MeasuredWhere{which->currentIndex(),
                         MeasuredPlaceAfter(place->currentIndex(), elements.size())};
}

} // namespace varnok
