#include "ui/workpools.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <memory>

namespace varnok {

namespace {

// Created on first use and kept to the program's end, when each waits for
// what still runs in it (as Qt's global pool does).
QThreadPool *MakePool(int threads) {
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(threads);
    return pool;
}

} // namespace

QThreadPool *ReadingPool() {
    static const std::unique_ptr<QThreadPool> pool(
        MakePool(std::max(4, QThread::idealThreadCount())));
    return pool.get();
}

QThreadPool *ComputePool() {
    static const std::unique_ptr<QThreadPool> pool(MakePool(QThread::idealThreadCount()));
    return pool.get();
}

void WaitForWorkPools() {
    ReadingPool()->waitForDone();
    ComputePool()->waitForDone();
}

} // namespace varnok
