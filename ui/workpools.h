// The threads VARNOK's own work runs on off the GUI thread.
//
// Never QThreadPool::globalInstance(): Qt's raster painting splits a large
// fill into pieces, hands them to that pool and waits for them on the GUI
// thread. Work of ours holding every thread of that pool therefore stops all
// painting until it ends — for as long as a file on a slow or stalled drive
// takes to read, and for ever when that work in turn waits for something the
// GUI thread does (a test's held reader, a progress window's Cancel). A
// machine whose pool has a single thread (one core) hits it at once.
#pragma once

class QThreadPool;

namespace varnok {

// Reading files: work that may wait on its drive for as long as it likes.
// More threads than cores, since they mostly wait: a reading cancelled but
// still stuck keeps one, and the next reading runs beside it.
QThreadPool *ReadingPool();

// Figures computed in the background (sweeps, scans, large figures freed).
QThreadPool *ComputePool();

// Waits until both pools have run everything handed to them.
void WaitForWorkPools();

} // namespace varnok
