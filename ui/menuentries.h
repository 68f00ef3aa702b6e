// Menu entries built from a table, as the windows' File menus are: each entry
// with its object name, its caption with an access key, its shortcut (or
// none) and the member of the window that handles it.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <cstddef>

namespace varnok {

template <class Window> struct MenuEntry {
    const char *name;
    const char *caption; // UTF-8, with "&" before the access key
    QKeySequence keys;
    void (Window::*handler)();
};

// Adds `entries` to `menu` in their order, each calling its handler on `window`.
template <class Window, std::size_t N>
void AddMenuEntries(QMenu *menu, Window *window, const MenuEntry<Window> (&entries)[N]) {
    for (const MenuEntry<Window> &e : entries) {
        QAction *a = menu->addAction(QString::fromUtf8(e.caption));
        a->setObjectName(e.name);
        a->setShortcut(e.keys);
        QObject::connect(a, &QAction::triggered, window, e.handler);
    }
}

} // namespace varnok
