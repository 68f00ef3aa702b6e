// VARNOK, the main window: band entries, feedline, chart and read-out boxes.
//
// The handlers keep the names of the controls and events they answer
// (Command1_Click, BAND_Change, ...). The window's methods are thin: they read
// boxes in a fixed order, call the plain computations of linemath/, and write
// boxes; a box written from code runs its change handler at once, nested.
// Each subsystem implements its own methods in its own folder: chart/ the
// plotting, calc/ the calculator, files/ the File menu, info/ the help windows.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/state.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace varnok {
class ActivationTracker;
class ChartBox;
class OpenForm;
class SaveForm;
class TextWindow;
} // namespace varnok

class VARNOK : public QMainWindow {
    Q_OBJECT

  public:
    explicit VARNOK(QWidget *parent = nullptr);
    ~VARNOK() override;

    varnok::Global &Project() { return g_; }
    const varnok::Global &Project() const { return g_; }

    // What the status line at the bottom says ("" when the last command had a result).
    QString StatusText() const;

    // --- project state and boxes ---
    void FillBandBoxes(int b);
    void RefillBoxes();
    void Form_Activate();
    void Form_Deactivate();
    void Form_GotFocus();

    // --- chart ---
    void PLOT(int L);
    void Command1_Click(); // PLOT SINGLE BAND
    void Command2_Click(); // CLEAR PLOT
    void Command3_Click(); // PLOT ALL BANDS
    void Picture1_MouseDown(int Button, int Shift, float x, float Y);

    // --- line figures and the calculator ---
    void CZTI();
    double FICALC(double LNZ1, double ZINR1, double ZINX1);
    void LineLoss(int N);
    void CalcVolts();
    void LAMDA_LostFocus();
    void Command4_Click(); // CALC Z OUT
    void Command5_Click(); // CALC Z IN

    // --- File menu ---
    void MnuNew_Click();
    void mnuOpen_Click();
    void nmuSave_Click();
    void mnuSaveas_Click();
    void mnuExit_Click();

    // --- Help, Feedlines, Print ---
    void mnuPrint_Click();
    void mnuParallel_Click();
    void mnuCoax_Click();
    void mnuIntro_Click();
    void mnuAbout_Click();

    // A modal message with one OK button. Tests may replace it.
    std::function<void(const QString &title, const QString &text)> ShowMessage;

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

  private:
    void BuildWindow();
    void BuildMenus();
    void Form_Load();
    void LoadLastState(); // step 5 of Form_Load: the last-state file

    // Steps of RefillBoxes after the band number: the band entries, the
    // description, then the feedline and colour boxes (RefillFeedline).
    void RefillFromBand();
    void RefillFeedline();

    // Change handlers of the boxes.
    void DESC_Change();
    void BAND_Change();
    void BandEntry_Change(varnok::BandColumn varnok::Global::*column, QLineEdit *box);
    void Color_Change();
    void PaintSwatch(double colorNumber);

    // Band number of the BAND box as an index into the band table.
    int BandIndex() const;
    // Number in a box, by the program's rule for reading numbers.
    static double Num(const QLineEdit *box);
    // Writes the box form of `value`; throws NoResult for a value that is not finite.
    static void Show(QLineEdit *box, double value);
    static void SetText(QLineEdit *box, const std::string &text);

    // Runs one user command: a NoResult thrown inside ends the command and
    // shows its reason on the status line; a command that completes clears
    // the line, unless a step of it noted a point without result.
    void Command(const std::function<void()> &body);
    void NoteNoResult(const std::string &why);

    // Chart helpers.
    void DrawGrid();
    QLabel *BandLabel(int band) const; // band 1..10 -> Label35, Label37..Label45
    void ClearBandLabels();
    void ColorStep();

    // Secondary windows: shown beside the main window, created on first use.
    void ShowForm(QWidget *form);

    varnok::Global g_;
    std::unique_ptr<varnok::ActivationTracker> activation_;
    bool firstShow_ = true;
    bool commandNoted_ = false;
    std::string noted_;

    // Controls, named as their objectName.
    QLineEdit *DESC, *BAND, *FRQ, *LDR, *LDX, *FRQEND, *LDREND, *LDXEND, *COLOR;
    QLineEdit *LNZ, *PWR, *Z0, *LENGTH, *VF, *LOSS, *FRLOSS, *Pout;
    QLineEdit *FRQ1, *SWRIN, *ZX01, *LAMDA, *VOLT, *AMPS, *PWLOSS, *SWROUT;
    QLineEdit *ZINR, *ZINX, *LDRF, *LDXF;
    QLabel *Label35, *Label37, *Label38, *Label39, *Label40, *Label41, *Label42, *Label43, *Label44,
        *Label45;
    QWidget *Picture2;
    varnok::ChartBox *Picture1;
    QCheckBox *Check1;
    QRadioButton *Option1, *Option2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5;

    QPointer<varnok::OpenForm> openForm_;
    QPointer<varnok::SaveForm> saveForm_;
    QPointer<varnok::TextWindow> intro_, parallel_, coax_;
};
