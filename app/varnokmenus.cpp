// The main window's menu bar: the panels' commands under File, Feedlines,
// View, Station and Help, each with its access key and the desktop's keys.
#include "app/varnok.h"

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QShortcut>
#include <functional>
#include <tuple>
#include <vector>

#include "files/filepanel.h"
#include "info/infopanel.h"
#include "lines/linespanel.h"
#include "planner/plannerpanel.h"
#include "station/stationpanel.h"
#include "sweep/sweeppanel.h"
#include "sweep/sweepview.h"
#include "ui/commands.h"
#include "ui/textsize.h"

using namespace varnok;

namespace {
// The platform's standard keys for an entry; where the platform has none (Qt
// gives no Save as or Quit keys outside GNOME, KDE and macOS), the keys the
// Linux desktops use.
QKeySequence StandardKeys(QKeySequence::StandardKey key, QKeySequence otherwise) {
    // A QKeySequence built from a StandardKey is empty when the platform binds no key to it, and
    // only then is `otherwise` used; for Save as outside GNOME, KDE and macOS that gives
    // Ctrl+Shift+S.
    const QKeySequence standard(key);
    return standard.isEmpty() ? otherwise : standard;
}
} // namespace

// Dereferences files_, info_, lines_, sweep_, planner_, stationPanel_ and commands_, so all of
// them must exist before this runs. The table entries are routed through commands_->OnTriggered,
// while the Units and Text size entries connect straight to the window.
void VARNOK::BuildMenus() {
    struct Entry {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        std::function<void()> handler;
    };
    struct Menu {
        const char *name;
        const char *caption;
        std::vector<Entry> entries;
    };
    // The handlers reach the panels through these references, so the panels must outlive the menu
    // actions.
    FilePanel &f = *files_;
    InfoPanel &i = *info_;
    LinesPanel &l = *lines_;
    SweepPanel &s = *sweep_;
    PlannerPanel &pl = *planner_;
    StationPanel &st = *stationPanel_;
    // Each Menu becomes a top-level menu in array order, and its entries follow in order. An empty
    // `{}` shortcut means the entry has no key. Print sits under File but is handled by InfoPanel,
    // and the length planner is listed under Station.
    const Menu menus[] = {
        {"mnufile",
         "&File",
         {{"MnuNew", "&New", StandardKeys(QKeySequence::New, Qt::CTRL | Qt::Key_N),
           [&f] { f.MnuNew_Click(); }},
          {"mnuOpen", "&Open", StandardKeys(QKeySequence::Open, Qt::CTRL | Qt::Key_O),
           [&f] { f.mnuOpen_Click(); }},
          {"nmuSave", "&Save", StandardKeys(QKeySequence::Save, Qt::CTRL | Qt::Key_S),
           [&f] { f.nmuSave_Click(); }},
          {"mnuSaveas", "Save &as",
           StandardKeys(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S),
           [&f] { f.mnuSaveas_Click(); }},
          {"mnuPrint", "&Print", StandardKeys(QKeySequence::Print, Qt::CTRL | Qt::Key_P),
           [&i] { i.mnuPrint_Click(); }},
          {"mnuExit", "E&xit", StandardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q),
           [&f] { f.mnuExit_Click(); }}}},
        {"mnuFeedlines",
         "F&eedlines",
         {{"mnuParallel", "&Parallel", {}, [&i] { i.mnuParallel_Click(); }},
          {"mnuCoax", "Co&ax", {}, [&i] { i.mnuCoax_Click(); }},
          {"mnuChooseFeedline", "&Choose feedline...", {}, [&l] { l.mnuChooseFeedline_Click(); }}}},
        {"mnuView",
         "&View",
         {{"mnuSweepView", "&Sweep view...", {}, [&s] { s.mnuSweepView_Click(); }}}},
        {"mnuStation",
         "&Station",
         {{"mnuTuner", "&Tuner...", {}, [&st] { st.mnuTuner_Click(); }},
          {"mnuFeedChain", "Feed &chain...", {}, [&st] { st.mnuFeedChain_Click(); }},
          {"mnuOpenStation", "&Open station...", {}, [&st] { st.mnuOpenStation_Click(); }},
          {"mnuSaveStationAs", "Save station &as...", {}, [&st] { st.mnuSaveStationAs_Click(); }},
          {"mnuLengthPlanner", "Feedline &length planner...", {},
           [&pl] { pl.mnuLengthPlanner_Click(); }}}},
        {"mnuHelp",
         "&Help",
         {{"mnuIntro", "&Basic information", {}, [&i] { i.mnuIntro_Click(); }},
          {"mnuAbout", "&About", {}, [&i] { i.mnuAbout_Click(); }}}},
    };
    for (const Menu &m : menus) {
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(m.name);
        // The name goes on both the QMenu and its menu-bar action, so findChild can locate the
        // menu by name, as the View lookup below does.
        menu->menuAction()->setObjectName(m.name);
        for (const Entry &e : m.entries) {
            QAction *action = menu->addAction(QString::fromUtf8(e.caption));
            action->setObjectName(e.name);
            action->setShortcut(e.shortcut);
            commands_->OnTriggered(action, e.handler);
        }
    }
    // View, Units: feet or metres, one of them checked.
    QMenu *view = menuBar()->findChild<QMenu *>("mnuView");
    // `view` is found by the name "mnuView" given in the table, so renaming that entry breaks this
    // lookup. Units and Text size appear below Sweep view because they are added after the loop.
    QMenu *units = view->addMenu("&Units");
    units->setObjectName("mnuUnits");
    units->menuAction()->setObjectName("mnuUnits");
    // A QActionGroup is exclusive by default, so checking Feet unchecks Metres and the reverse.
    // Nothing is checked here.
    auto *unitGroup = new QActionGroup(units);
    const std::tuple<const char *, const char *, void (VARNOK::*)()> unitEntries[] = {
        {"mnuUnitsFeet", "&Feet", &VARNOK::mnuUnitsFeet_Click},
        {"mnuUnitsMetres", "&Metres", &VARNOK::mnuUnitsMetres_Click},
    };
    for (const auto &[name, caption, handler] : unitEntries) {
        QAction *action = units->addAction(caption);
        action->setObjectName(name);
        action->setCheckable(true);
        unitGroup->addAction(action);
        // This connects to the window's own members, not to the panel handlers or commands_.
        connect(action, &QAction::triggered, this, handler);
    }
    // View, Text size: the remembered size checked; it applies from the next start.
    QMenu *sizes = view->addMenu("&Text size");
    sizes->setObjectName("mnuTextSize");
    sizes->menuAction()->setObjectName("mnuTextSize");
    auto *sizeGroup = new QActionGroup(sizes);
    // The remembered size is read once. If it is none of 100, 125, 150 or 200, no size entry
    // starts checked.
    const int remembered = RememberedTextSize();
    for (const auto &[percent, caption] :
         {std::pair{100, "&100 %"}, {125, "12&5 %"}, {150, "15&0 %"}, {200, "&200 %"}}) {
        QAction *action = sizes->addAction(caption);
        // The object names come out as mnuTextSize100, mnuTextSize125 and so on.
        action->setObjectName(QStringLiteral("mnuTextSize%1").arg(percent));
        action->setCheckable(true);
        action->setChecked(percent == remembered);
        sizeGroup->addAction(action);
        // `percent` is copied into the lambda, so each action keeps its own value; choosing "15&0
        // %" calls mnuTextSize_Click(150).
        connect(action, &QAction::triggered, this, [this, p = percent] { mnuTextSize_Click(p); });
    }
    // F10 opens the first menu, as on the Linux desktops.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName("MenuKey");
    // The first action of the menu bar is File, since the loop added it first.
    connect(f10, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });
}
