// Running a Qt event loop until it has nothing left to do, shared by the
// benchmark driver and the probe preloaded into measured programs.
#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>

namespace bench {

// Processes events until one pass finds none: everything that showing a window
// posted (polish, layout, expose, paint, activation) has been handled. The
// event loop's own "about to block" signal is no help here, since the glib
// dispatcher emits it before every waiting pass, idle or not.
inline void RunUntilIdle() {
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    // A bound, so that a program that keeps posting to itself cannot hang us.
    for (int pass = 0; pass < 10000; ++pass)
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) return;
}

} // namespace bench
