// A doublet in a minute: a small form of total length, height, wire diameter
// and ground that writes the NEC-2 deck of a centre-fed horizontal doublet
// (core/nec.h), shows it for the user to keep (Save deck) or edit, and hands
// the deck as shown to the sweep view to run.
//
// The deck follows the fields and the bands (its segments are made for the
// highest band) until the user edits it. An edited deck is never rewritten
// behind the user's back: a change of the fields or the bands leaves it as it
// is and says so beside it, and "Rewrite deck" makes it anew when the user
// wants that. Each run is named by every figure of the doublet, so that runs
// of another length, height, ground or wire stand side by side.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include <QStringList>

#include "core/nec.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace varnok {

class DoubletForm : public QDialog {
    Q_OBJECT

  public:
    explicit DoubletForm(QWidget *parent = nullptr);

    // The highest frequency the deck is made for (the segments' length). An
    // edited deck is kept as it is; the note says the bands changed.
    void SetHighestMhz(double mhz);
    // The deck as the box shows it, edits included.
    std::string Deck() const;
    // Whether the deck shown is not the one the fields write (the user edited it).
    bool Edited() const;
    // The name a run of it is shown by: the file it was saved to while the
    // deck is as saved, or else the doublet's figures, "Doublet 40 m, 12 m
    // high, 2 mm wire, average real ground.nec", with "edit 1", "edit 2", …
    // for decks the user edited (each edited text its own number).
    QString RunName();

    // Writes the deck anew from the fields (edits of the deck are replaced);
    // what "Rewrite deck" does.
    void WriteDeck();
    // Saves the deck as shown to `path`; false with the reason in `why`.
    bool SaveDeck(const QString &path, QString *why);

    void Save_Click();
    void Run_Click();

    // What Run does with the deck: the sweep view runs it.
    std::function<void(const QString &name, const std::string &deck)> OnRun;
    // The save-file dialog: a path, or "" when the user cancels. Tests may replace it.
    std::function<QString(const QString &suggested)> AskSaveName;
    // A message with one OK button. Tests may replace it.
    std::function<void(const QString &text)> ShowMessage;

  private:
    // A field or the bands changed: the deck follows unless it was edited.
    void Follow(const QString &what);
    void UpdateRun();
    // The doublet of the fields.
    Doublet Fields() const;

    QDoubleSpinBox *length_, *height_, *diameter_;
    QComboBox *ground_;
    QPlainTextEdit *deck_;
    QLabel *problem_, *kept_;
    QPushButton *run_, *rewrite_;
    double highestMhz_ = 30;
    double writtenMhz_ = 30; // the highest frequency of the deck last written
    QString written_;        // the deck last written from the fields
    QString saved_;          // the file the deck was last saved to
    QString savedText_;      // and what was saved there
    QStringList editedRuns_; // the edited decks run so far, numbered in this order
};

} // namespace varnok
