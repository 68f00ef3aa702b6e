// A doublet in a minute: a small form of total length, height, wire diameter
// and ground that writes the NEC-2 deck of a centre-fed horizontal doublet
// (core/nec.h), shows it for the user to keep (Save deck) or edit, and hands
// the deck as shown to the sweep view to run.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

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

    // The highest frequency the deck is made for (the segments' length).
    void SetHighestMhz(double mhz);
    // The deck as the box shows it, edits included.
    std::string Deck() const;
    // The name a run of it is shown by: the file it was saved to, or else
    // "Doublet 40 m.nec" after its length.
    QString RunName() const;

    // Writes the deck anew from the fields (edits of the deck are replaced).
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
    QDoubleSpinBox *length_, *height_, *diameter_;
    QComboBox *ground_;
    QPlainTextEdit *deck_;
    QLabel *problem_;
    QPushButton *run_;
    double highestMhz_ = 30;
    QString saved_; // the file the deck was last saved to
};

} // namespace varnok
