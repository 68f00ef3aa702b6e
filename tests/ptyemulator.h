// An analyser emulator (analyseremulator.h) behind a pseudo-terminal: the
// program opens the terminal's device path as it opens a serial port, and a
// thread of the test answers on the other side. A hang-up closes that side,
// as a pulled cable ends a USB serial port.
#pragma once

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/analyseremulator.h"

namespace varnok::test {

class PtyEmulator {
  public:
    PtyEmulator(AnalyserKind kind, EmulatorFaults faults) : emulator_(kind, faults) {
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) return;
        path_ = ::ttyname(slave_);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }
    ~PtyEmulator() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    PtyEmulator(const PtyEmulator &) = delete;
    PtyEmulator &operator=(const PtyEmulator &) = delete;

    // The terminal's device path ("/dev/pts/7"); empty when none could be made.
    const std::string &Path() const { return path_; }
    std::vector<std::string> Commands() {
        std::lock_guard lock(mutex_);
        return emulator_.commands;
    }

  private:
    void Run() {
        std::string pending;
        char buffer[4096];
        while (!stop_) {
            pollfd p{master_, short(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
            if (::poll(&p, 1, 20) < 0 && errno != EINTR) return;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                pending += emulator_.Receive(std::string_view(buffer, std::size_t(n)));
            }
            while (!pending.empty()) {
                const ssize_t w = ::write(master_, pending.data(), pending.size());
                if (w <= 0) break; // the terminal is full: later
                pending.erase(0, std::size_t(w));
            }
            bool closed = false;
            {
                std::lock_guard lock(mutex_);
                closed = emulator_.Closed();
            }
            if (closed && pending.empty()) {
                // Gone: the program's side of the terminal hangs up.
                ::close(master_);
                master_ = -1;
                ::close(slave_);
                slave_ = -1;
                return;
            }
        }
    }

    AnalyserEmulator emulator_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    int master_ = -1, slave_ = -1;
    std::string path_;
    std::thread thread_;
};

} // namespace varnok::test
