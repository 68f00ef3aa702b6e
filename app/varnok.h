// VARNOK, the main window: band entries, feedline, chart and read-out boxes.
//
// The window builds its boxes and menus, owns the project state, and composes
// the panels that own the rest: the chart (chart/), the calculator (calc/),
// the File menu (files/), the Help and Feedlines menus with Print (info/) and
// the cable chooser of the Feedlines menu (lines/), and the View menu's sweep
// view (sweep/) and feedline length planner (planner/).
// The handlers keep the names of the controls and events they answer
// (Command1_Click, BAND_Change, ...) on the panel that owns them; the window
// forwards to them, each forwarder running as one user command.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>

#include "core/state.h"
#include "core/units.h"
#include "ui/boxes.h"
#include "ui/host.h"

class QWidget;

namespace varnok {
class ActivationTracker;
class CalcPanel;
class ChartPanel;
class Commands;
class FilePanel;
class InfoPanel;
class LinesPanel;
class ProjectBoxes;
class SweepPanel;
class Station;
class StationPanel;
class PlannerPanel;
} // namespace varnok

class VARNOK : public QMainWindow, private varnok::PanelHost {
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
    void mnuChooseFeedline_Click();

    // --- View ---
    void mnuSweepView_Click();
    void mnuLengthPlanner_Click();
    void mnuUnitsFeet_Click();
    void mnuUnitsMetres_Click();
    // View, Text size: remembers `percent` and offers to start VARNOK again,
    // when the new size applies.
    void mnuTextSize_Click(int percent);

    // --- Station ---
    void mnuTuner_Click();
    void mnuFeedChain_Click();
    void mnuOpenStation_Click();
    void mnuSaveStationAs_Click();

    // --- without a display (varnok --csv / --plan) ---
    // Reads the band table `path` as Open does; false with the reason.
    bool LoadBandTable(const QString &path, QString &why);
    // Opens a station file as Station, Open station... does; false with the reason.
    bool LoadStation(const QString &path, QString &why);
    // The CSV the sweep view exports, written to `path`.
    bool WriteSweepCsv(const QString &path, QString &why);
    // The length planner's CSV of its default range, once its scan has run.
    bool WritePlanCsv(const QString &path, QString &why);

    // A modal message with one OK button. Tests may replace it.
    std::function<void(const QString &title, const QString &text)> ShowMessage;
    // A modal question with the given buttons, answered by the button chosen.
    // Tests may replace it.
    std::function<QMessageBox::StandardButton(const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)>
        AskQuestion;
    // The save-file dialog (QFileDialog): a path, or "" when the user
    // cancels. Tests may replace it.
    std::function<QString(const QString &caption, const QString &suggested,
                          const QString &filters)>
        AskSaveFile;
    // The open-file dialog (QFileDialog): a path, or "" when the user
    // cancels. Tests may replace it.
    std::function<QString(const QString &caption, const QString &folder, const QString &filters)>
        AskOpenFile;
    // Starts VARNOK again in the same folder with the same arguments once this
    // window has closed. Tests may replace it.
    std::function<void()> Restart;

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

  private:
    // PanelHost
    QWidget *Window() override { return this; }
    void Message(const QString &title, const QString &text) override;
    QMessageBox::StandardButton Ask(const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    void ShowForm(QWidget *form) override;
    QString AskSaveFileName(const QString &caption, const QString &suggested,
                            const QString &filters) override;

    void BuildWindow();
    void BuildMenus();
    void SetTabOrder();
    void Form_Load();

    // Shows lengths in `unit` (the LENGTH and LOSS boxes, their captions, the
    // chooser and the sweep view) and remembers the choice for the next start.
    void ShowUnit(varnok::LengthUnit unit, bool remember = true);

    void Color_Change();
    void PaintSwatch(double colorNumber);

    varnok::Global g_;
    varnok::Boxes boxes_{};
    QWidget *Picture2 = nullptr; // the colour swatch
    std::unique_ptr<varnok::ActivationTracker> activation_;
    std::unique_ptr<varnok::Commands> commands_;
    std::unique_ptr<varnok::ProjectBoxes> project_;
    std::unique_ptr<varnok::CalcPanel> calc_;
    std::unique_ptr<varnok::ChartPanel> chart_;
    std::unique_ptr<varnok::FilePanel> files_;
    std::unique_ptr<varnok::InfoPanel> info_;
    std::unique_ptr<varnok::LinesPanel> lines_;
    std::unique_ptr<varnok::SweepPanel> sweep_;
    std::unique_ptr<varnok::Station> station_; // the tuner, SOURCE and PW IN, remembered
    std::unique_ptr<varnok::StationPanel> stationPanel_;
    std::unique_ptr<varnok::PlannerPanel> planner_;
    bool firstShow_ = true;
};
