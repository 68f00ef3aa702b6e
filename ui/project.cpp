/*
 * Binds the window's boxes to the program state in Global. The description, band number and band
 * boxes write their text into it as the user types, and the feedline boxes are read back through
 * HeldCell in the current length unit. BAND_Change refills the band boxes for the band named in
 * BAND, with BandLoading raised so the refill is not stored back as an edit. A feedline chosen
 * from a table is kept in the settings under the data file's path, with the texts of Z0, VF, LOSS
 * and FRLOSS at that moment, and TableLine gives it only while those boxes still match.
 */
#include "ui/project.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QDir>
#include <QUrl>

#include "core/numtext.h"
#include "ui/settings.h"

namespace varnok {

namespace {

// The boxes Use fills, in the order of ProjectBoxes::Chosen::texts.
constexpr QLineEdit *Boxes::*kChosenBoxes[] = {&Boxes::Z0, &Boxes::VF, &Boxes::LOSS,
                                               &Boxes::FRLOSS};
// Settings group of the chosen feedlines: one key per data file, holding four box texts and then
// the line as table text.
const QString kChosenGroup = QStringLiteral("ChosenFeedline/");

} // namespace

ProjectBoxes::ProjectBoxes(Global &g, const Boxes &boxes) : g_(g), b_(boxes) {
    QObject::connect(b_.DESC, &QLineEdit::textChanged, b_.DESC, [this] { DESC_Change(); });
    QObject::connect(b_.BAND, &QLineEdit::textChanged, b_.BAND, [this] { BAND_Change(); });
    for (const BandBinding &entry : kBandBoxes) {
        QLineEdit *box = b_.*entry.box;
        // Each handler keeps a reference to its entry in kBandBoxes, so it knows which column of
        // Global to write.
        QObject::connect(box, &QLineEdit::textChanged, box,
                         [this, &entry] { BandEntry_Change(entry); });
    }
}

int ProjectBoxes::BandIndex() const {
    return RoundIndex(Num(b_.BAND), kBandSlots - 1);
}

void ProjectBoxes::FillBandBoxes(int b) {
    b = std::clamp(b, 0, kBandSlots - 1);
    // Setting the texts fires BandEntry_Change, and the raised BandLoading makes it return, so the
    // fill writes nothing back.
    g_.BandLoading = 1;
    for (const BandBinding &entry : kBandBoxes)
        SetText(b_.*entry.box, (g_.*entry.column)[b].BoxText());
    g_.BandLoading = 0;
}

void ProjectBoxes::RefillBoxes() {
    // Setting BAND runs BAND_Change, which fills the band boxes. RefillFromBand fills them again,
    // so they are filled even when BAND's text was unchanged and fired nothing.
    SetText(b_.BAND, g_.CurBand.BoxText());
    RefillFromBand();
}

void ProjectBoxes::RefillFromBand() {
    // Each band box stores what it is given into the band it shows.
    const int b = BandIndex();
    for (const BandBinding &entry : kBandBoxes)
        SetText(b_.*entry.box, (g_.*entry.column)[b].BoxText());
    SetText(b_.DESC, g_.DescText.BoxText());
    // The feedline boxes, then the colour (whose change handler repaints the
    // swatch); the band number was shown first.
    for (const CellBinding &line : kLineBoxes)
        if (line.box != &Boxes::BAND)
            SetText(b_.*line.box, ShownText(g_.*line.cell, line.measure, unit_));
}

void ProjectBoxes::StoreLineBoxes() {
    for (const CellBinding &line : kLineBoxes)
        g_.*line.cell =
            HeldCell((b_.*line.box)->text().toStdString(), g_.*line.cell, line.measure, unit_);
}

void ProjectBoxes::TypeIn(std::initializer_list<Typed> writes) {
    for (const Typed &w : writes)
        SetText(b_.*w.box, w.text);
    // Stored only after all the writes, so the cells agree with every box that was typed.
    StoreLineBoxes();
}

void ProjectBoxes::SetUnit(LengthUnit unit) {
    if (unit == unit_) return;
    // The old unit is kept to read what each box meant before it is redrawn. Plain measures have
    // no unit and keep their text.
    const LengthUnit old = std::exchange(unit_, unit);
    for (const CellBinding &line : kLineBoxes) {
        if (line.measure == Measure::Plain) continue;
        QLineEdit *box = b_.*line.box;
        // What the box stands for in the old unit, shown in the new one.
        const StateValue held =
            HeldCell(box->text().toStdString(), g_.*line.cell, line.measure, old);
        SetText(box, ShownText(held, line.measure, unit));
    }
}

// A feedline box gives its held figure as HeldCell reads it in the shown unit. Any other box is
// read as its number.
double ProjectBoxes::Held(QLineEdit *Boxes::*box) const {
    const QLineEdit *shown = b_.*box;
    for (const CellBinding &line : kLineBoxes)
        if (line.box == box)
            return HeldCell(shown->text().toStdString(), g_.*line.cell, line.measure, unit_)
                .ToNumber();
    return Num(shown);
}

FeedlineValues ProjectBoxes::LineValues() const {
    FeedlineValues values;
    for (std::size_t k = 0; k < kLineBoxes.size(); ++k)
        values[k] = HeldCell((b_.*kLineBoxes[k].box)->text().toStdString(), g_.*kLineBoxes[k].cell,
                             kLineBoxes[k].measure, unit_);
    return values;
}

void ProjectBoxes::DESC_Change() {
    g_.DescText = StateValue::Text(b_.DESC->text().toStdString());
}

void ProjectBoxes::BandEntry_Change(const BandBinding &entry) {
    if (g_.BandLoading == 1) return;
    (g_.*entry.column)[BandIndex()] = StateValue::Text((b_.*entry.box)->text().toStdString());
}

void ProjectBoxes::BAND_Change() {
    if (Num(b_.BAND) > kLastBand) SetText(b_.BAND, "10"); // runs BAND_Change again, nested
    double n = Num(b_.BAND);
    if (std::nearbyint(n) < 0) n = 0; // below the table: taken as 0
    // So band 0, and any band below the table, shows band 1.
    if (n == 0) n = 1;
    FillBandBoxes(RoundIndex(n, kBandSlots - 1));
}

QString ProjectBoxes::DataFileKey() const {
    // The data file's full path as one settings key ("/" would make groups).
    const QString path = QDir::current().absoluteFilePath(QString::fromStdString(g_.DataFile));
    // Percent-encoding turns each '/' into %2F, so data files of one name in different folders
    // keep different keys.
    return kChosenGroup + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

// ZR, VF and @ MHz as their texts, DB/100 as the figure held per 100 ft.
std::string ProjectBoxes::ChosenText(std::size_t k) const {
    // The loss is compared by its held figure, not by its text, so the same loss written in
    // another unit compares equal.
    if (kChosenBoxes[k] == &Boxes::LOSS) return BoxForm(Held(&Boxes::LOSS));
    return (b_.*kChosenBoxes[k])->text().toStdString();
}

bool ProjectBoxes::StillShown(const Chosen &c) const {
    for (std::size_t k = 0; k < c.texts.size(); ++k)
        if (ChosenText(k) != c.texts[k]) return false;
    return true;
}

void ProjectBoxes::SetTableLine(const Feedline &line) {
    Chosen c{std::make_shared<const Feedline>(line), {}};
    QStringList stored;
    for (std::size_t k = 0; k < c.texts.size(); ++k) {
        c.texts[k] = ChosenText(k);
        stored << QString::fromStdString(c.texts[k]);
    }
    // The fifth entry is the line itself; TableLine adopts only a stored list of exactly five.
    stored << QString::fromStdString(LineAsTable(line));
    chosenKey_ = DataFileKey();
    Settings().setValue(chosenKey_, stored);
    chosen_ = std::move(c);
}

std::shared_ptr<const Feedline> ProjectBoxes::TableLine() const {
    const QString key = DataFileKey();
    // The settings are read only when the data file's key has changed since the last call.
    if (key != chosenKey_) {
        chosenKey_ = key;
        Settings s;
        const QStringList stored = s.value(key).toStringList();
        const LineTable t = stored.size() == 5
                                ? ParseLineTable(stored[4].toStdString(), "settings")
                                : LineTable{};
        // A stored entry is adopted only when its table text gives exactly one line and no
        // problems.
        if (t.lines.size() == 1 && t.problems.empty()) {
            Chosen c{std::make_shared<const Feedline>(t.lines[0]), {}};
            for (std::size_t k = 0; k < c.texts.size(); ++k)
                c.texts[k] = stored[static_cast<int>(k)].toStdString();
            chosen_ = std::move(c);
        } else if (chosen_ && StillShown(*chosen_)) {
            // The file was saved under a new name with the line still shown.
            QStringList again;
            for (const std::string &text : chosen_->texts)
                again << QString::fromStdString(text);
            again << QString::fromStdString(LineAsTable(*chosen_->line));
            s.setValue(key, again);
        }
    }
    // Null once any of the four boxes shows other text than it did when the line was chosen.
    if (chosen_ && StillShown(*chosen_)) return chosen_->line;
    return nullptr;
}

} // namespace varnok
