/*
 * Builds the doublet dialog: three spin boxes and a ground combo make up Fields(), which WriteDeck
 * turns into a deck through DoubletDeck, or into a red problem line through DoubletProblem. Every
 * field change and SetHighestMhz pass through Follow, which rewrites the deck only while the box
 * still holds exactly the text last written (written_); otherwise it shows the kept_ note.
 * UpdateRun sets Run and Rewrite after each write or keystroke. Run_Click hands the text as shown
 * to OnRun under RunName, which is the saved file's path while saved_ and savedText_ still match
 * the box, or else a name built from the fields.
 */
#include "antennas/doubletform.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/nec.h"
#include "ui/exports.h"

namespace varnok {

DoubletForm::DoubletForm(QWidget *parent) : QDialog(parent) {
    setObjectName("SweepDoublet");
    setWindowTitle("Model a doublet");
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    // The value is set before valueChanged is connected, so building a box never calls Follow
    // while ground_ or deck_ are still unset. Inside the handler, the sender is matched against
    // length_ and height_ to name the field in the note.
    const auto spin = [this](const char *name, double value, double most, const char *suffix,
                             int decimals) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        box->setDecimals(decimals);
        box->setRange(0, most);
        box->setValue(value);
        box->setSuffix(suffix);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box] {
            Follow(box == length_   ? QStringLiteral("the length")
                   : box == height_ ? QStringLiteral("the height")
                                    : QStringLiteral("the wire diameter"));
        });
        return box;
    };
    length_ = spin("spnDoubletLength", 40, 10000, " m", 2);
    height_ = spin("spnDoubletHeight", 12, 1000, " m", 2);
    diameter_ = spin("spnDoubletDiameter", 2, 100, " mm", 2);
    ground_ = new QComboBox(this);
    ground_->setObjectName("cboDoubletGround");
    ground_->addItems({"Free space", "Perfect ground", "Average real ground"});
    // Fields casts the combo's index straight to NecGround, so these items are taken in that
    // enum's order; index 2 is the average real ground.
    ground_->setCurrentIndex(2);
    connect(ground_, &QComboBox::currentIndexChanged, this,
            [this] { Follow(QStringLiteral("the ground")); });
    form->addRow("Total &length:", length_);
    form->addRow("&Height above ground:", height_);
    form->addRow("&Wire diameter:", diameter_);
    form->addRow("&Ground:", ground_);

    auto *deckLabel = new QLabel("NEC-2 &deck (yours to edit):", this);
    layout->addWidget(deckLabel);
    deck_ = new QPlainTextEdit(this);
    deck_->setObjectName("txtDoubletDeck");
    deck_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    deck_->setLineWrapMode(QPlainTextEdit::NoWrap);
    deck_->setMinimumSize(520, 200);
    deckLabel->setBuddy(deck_);
    layout->addWidget(deck_);
    problem_ = new QLabel(this);
    problem_->setObjectName("lblDoubletProblem");
    problem_->setStyleSheet("color: #a00000");
    layout->addWidget(problem_);
    kept_ = new QLabel(this);
    kept_->setObjectName("lblDoubletKept");
    kept_->setWordWrap(true);
    kept_->hide();
    layout->addWidget(kept_);
    // Typing only updates the buttons; it never calls Follow, so an edit is never written over.
    connect(deck_, &QPlainTextEdit::textChanged, this, &DoubletForm::UpdateRun);

    auto *buttons = new QDialogButtonBox(this);
    auto *save = buttons->addButton("&Save deck…", QDialogButtonBox::ActionRole);
    save->setObjectName("btnDoubletSave");
    rewrite_ = buttons->addButton("Re&write deck", QDialogButtonBox::ActionRole);
    rewrite_->setObjectName("btnDoubletRewrite");
    rewrite_->setToolTip("Write the deck anew from the fields and the bands; your edits of it "
                         "are replaced");
    // Only clicked is connected, not the button box's accepted signal, so Run leaves the form open
    // for further runs.
    run_ = buttons->addButton("&Run", QDialogButtonBox::AcceptRole);
    run_->setObjectName("btnDoubletRun");
    auto *close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("btnDoubletClose");
    close->setText("&Close");
    layout->addWidget(buttons);
    connect(save, &QPushButton::clicked, this, &DoubletForm::Save_Click);
    connect(run_, &QPushButton::clicked, this, &DoubletForm::Run_Click);
    connect(rewrite_, &QPushButton::clicked, this, &DoubletForm::WriteDeck);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    AskSaveName = [this](const QString &suggested) {
        return QFileDialog::getSaveFileName(this, "Save the doublet's deck", suggested,
                                            "NEC-2 deck (*.nec);;All files (*)");
    };
    ShowMessage = [this](const QString &text) {
        QMessageBox::warning(this, "Model a doublet", text);
    };
    // Sets written_ to the box's text, so Edited() is false until the user types.
    WriteDeck();
}

void DoubletForm::SetHighestMhz(double mhz) {
    // A frequency of zero or below, or the same one again, changes nothing; otherwise the deck
    // follows the bands unless it was edited.
    if (mhz > 0 && mhz != highestMhz_) {
        highestMhz_ = mhz;
        Follow(QStringLiteral("the bands"));
    }
}

Doublet DoubletForm::Fields() const {
    return {length_->value(), height_->value(), diameter_->value(),
            static_cast<NecGround>(ground_->currentIndex()), highestMhz_};
}

bool DoubletForm::Edited() const {
    // When the fields have a problem, written_ and the box are both empty, so the deck is
    // unedited; typing anything then counts as an edit.
    return deck_->toPlainText() != written_;
}

void DoubletForm::Follow(const QString &what) {
    // The height means nothing in free space, so its box is greyed out there.
    height_->setEnabled(ground_->currentIndex() != static_cast<int>(NecGround::FreeSpace));
    if (!Edited()) {
        WriteDeck();
        return;
    }
    // The user's edits stay; the note says what no longer matches.
    const QString bands = highestMhz_ != writtenMhz_
                              ? QStringLiteral(" The bands now reach %1 MHz; the deck was made "
                                               "for %2 MHz, and its segments may be too long.")
                                    .arg(highestMhz_)
                                    .arg(writtenMhz_)
                              : QString();
    // For a deck written for 30 MHz with bands that now reach 54 MHz, the note adds that its
    // segments may be too long.
    kept_->setText(QStringLiteral("You edited the deck, so it was kept as it is when %1 "
                                  "changed: it does not follow the fields.%2 Rewrite deck makes "
                                  "it anew (your edits are lost).")
                       .arg(what, bands));
    kept_->show();
}

void DoubletForm::WriteDeck() {
    const Doublet d = Fields();
    height_->setEnabled(d.ground != NecGround::FreeSpace);
    const std::string problem = DoubletProblem(d);
    problem_->setText(problem.empty()
                          ? QString()
                          : QStringLiteral("No deck: %1.").arg(QString::fromStdString(problem)));
    // A problem leaves no deck: written_ and the box are emptied and writtenMhz_ still records the
    // bands.
    written_ = problem.empty() ? QString::fromStdString(DoubletDeck(d)) : QString();
    writtenMhz_ = highestMhz_;
    kept_->hide();
    deck_->setPlainText(written_);
    UpdateRun();
}

void DoubletForm::UpdateRun() {
    // An edited deck runs as the user wrote it; the fields' deck when they make one.
    const bool deck = !deck_->toPlainText().trimmed().isEmpty();
    // An unedited deck with a problem is empty and cannot run; any non-blank edited text can run,
    // even while the fields have a problem.
    run_->setEnabled(deck && (Edited() || problem_->text().isEmpty()));
    rewrite_->setEnabled(Edited());
}

std::string DoubletForm::Deck() const {
    return deck_->toPlainText().toStdString();
}

QString DoubletForm::RunName() {
    const QString text = deck_->toPlainText();
    // The saved file names the run only while the text is as saved; any later edit falls back to
    // the figures.
    if (!saved_.isEmpty() && text == savedText_) return saved_;
    const Doublet d = Fields();
    QString name = QStringLiteral("Doublet %1 m").arg(d.lengthMetres);
    if (d.ground != NecGround::FreeSpace) name += QStringLiteral(", %1 m high").arg(d.heightMetres);
    name += QStringLiteral(", %1 mm wire, ").arg(d.diameterMm) + ground_->currentText().toLower();
    if (Edited()) {
        // Edited texts are numbered in the order they are first named, and the same text keeps its
        // number: text A gives "edit 1", B "edit 2", and A again "edit 1". Save_Click also calls
        // RunName for its suggestion, so asking to save numbers an edited text too.
        qsizetype k = editedRuns_.indexOf(text);
        if (k < 0) {
            editedRuns_ << text;
            k = editedRuns_.size() - 1;
        }
        name += QStringLiteral(", edit %1").arg(k + 1);
    }
    // RunModel shows the run by QFileInfo(...).fileName(), so this name is used as given, and the
    // same name again replaces the earlier run.
    return name + QStringLiteral(".nec");
}

bool DoubletForm::SaveDeck(const QString &path, QString *why) {
    // Whole or not at all, with the system's reason.
    if (!SaveBytes(path, deck_->toPlainText().toUtf8(), why)) return false;
    // saved_ is made absolute, so RunName returns a full path for a saved deck.
    saved_ = QFileInfo(path).absoluteFilePath();
    savedText_ = deck_->toPlainText();
    return true;
}

void DoubletForm::Save_Click() {
    // The dialog suggests the last saved file, or the run name when there is none.
    const QString path = AskSaveName(saved_.isEmpty() ? RunName() : saved_);
    if (path.isEmpty()) return;
    QString why;
    if (!SaveDeck(path, &why))
        ShowMessage(QStringLiteral("The deck was not saved to %1: %2.").arg(path, why));
}

void DoubletForm::Run_Click() {
    // Nothing happens until OnRun is set; ShowDoublet sets it to RunModel.
    if (OnRun) OnRun(RunName(), Deck());
}

} // namespace varnok
