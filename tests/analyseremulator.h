// Emulators of the two analyser families for the tests: they take the bytes
// a host sends and give back what the device's firmware would, from a known
// impedance curve, with faults to order (a "nan" point, a line that is not
// a point, silence, a hang-up mid-sweep, blank lines and stray CRs, a prompt
// left over from before, firmware without the scan mask). Plain C++: the
// core's tests talk to them directly, the window's through a pseudo-terminal
// (ptyemulator.h).
#pragma once

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.h"

namespace varnok::test {

// The antenna every emulator measures, f in MHz: R = 20 + 3·f ohms,
// X = 8·(f − 14) ohms (a resonance at 14 MHz, rising with frequency).
inline std::complex<double> CurveOhms(double mhz) {
    return {20 + 3 * mhz, 8 * (mhz - 14)};
}

struct EmulatorFaults {
    int nanPoint = -1;       // the point (counted over the whole reading) whose figures read nan
    int malformedPoint = -1; // the point replaced by a line that is no point
    int silentScan = -1;     // the scan (FRX) that is echoed and never answered, from 0
    int hangUpPoint = -1;    // the device goes away before printing this point
    bool strayBlanks = false; // blank lines and stray CRs between the lines
    bool stalePrompt = false; // NanoVNA: a prompt and an old line before the first answer
    bool noMask = false;      // NanoVNA: firmware without the scan mask argument
    int infoPoints = 0;       // NanoVNA: "Sweep points: N" in info when above 0
    bool echo = false;        // RigExpert: echoes each command line
};

class AnalyserEmulator {
  public:
    AnalyserEmulator(AnalyserKind kind, EmulatorFaults faults) : kind_(kind), f_(faults) {}

    // The bytes the host sent; gives back the device's answer so far.
    std::string Receive(std::string_view bytes) {
        std::string out;
        for (char c : bytes) {
            if (closed_ || silent_) break;
            if (kind_ == AnalyserKind::NanoVNA) {
                if (c == '\n') continue; // the shell ends a line at CR
                if (c != '\r') {
                    line_ += c;
                    continue;
                }
            } else {
                if (c == '\r') continue;
                if (c != '\n') {
                    line_ += c;
                    continue;
                }
            }
            std::string command = std::move(line_);
            line_.clear();
            commands.push_back(command);
            out += kind_ == AnalyserKind::NanoVNA ? Nano(command) : Rig(command);
        }
        return out;
    }
    bool Closed() const { return closed_; }
    bool Silent() const { return silent_; }
    std::vector<std::string> commands; // as received, without line ends

  private:
    std::string Eol() {
        return f_.strayBlanks && (printed_ % 3 == 1) ? "\r\r\n\r\n" : "\r\n";
    }
    // One point's line, or "" when the device goes away before it.
    bool Printing(std::string &out, const std::string &line) {
        if (printed_ == f_.hangUpPoint) {
            closed_ = true;
            return false;
        }
        out += (printed_ == f_.malformedPoint ? std::string("14.1;oops;") : line) + Eol();
        ++printed_;
        return true;
    }

    std::string Nano(const std::string &command) {
        std::string out;
        if (f_.stalePrompt && first_) out += "ch> \r\nold line\r\nch> ";
        first_ = false;
        out += command + "\r\n";
        std::vector<std::string> w;
        for (std::size_t k = 0; k < command.size();) {
            const std::size_t end = command.find(' ', k);
            if (end != k) w.push_back(command.substr(k, end - k));
            if (end == std::string::npos) break;
            k = end + 1;
        }
        if (w.empty()) return out + "ch> ";
        if (w[0] == "info") {
            out += "Board: NanoVNA-H 4\r\nVersion: 1.2.20\r\n";
            if (f_.infoPoints > 0) out += "Sweep points: " + std::to_string(f_.infoPoints) + "\r\n";
        } else if (w[0] == "scan" && w.size() >= 4) {
            const long long a = std::stoll(w[1]), b = std::stoll(w[2]);
            const int n = std::stoi(w[3]);
            const int most = f_.infoPoints > 0 ? f_.infoPoints : 101;
            if (n > most || n < 2) return out + "too many points\r\nch> ";
            freqs_.clear();
            for (int i = 0; i < n; ++i) // as the firmware steps, in whole hertz
                freqs_.push_back(a + (b - a) * i / (n - 1));
            if (scans_++ == f_.silentScan) {
                silent_ = true;
                return out;
            }
            if (w.size() == 5 && !f_.noMask) {
                for (long long hz : freqs_)
                    if (!Printing(out, std::to_string(hz) + " " + Gamma(hz))) return out;
            }
        } else if (w[0] == "frequencies") {
            for (long long hz : freqs_)
                out += std::to_string(hz) + "\r\n";
        } else if (w[0] == "data") {
            for (long long hz : freqs_)
                if (!Printing(out, Gamma(hz))) return out;
        } else {
            out += w[0] + "?\r\n";
        }
        return out + "ch> ";
    }

    // S11 of the curve against 50 ohms, as "RE IM" with nine decimals.
    std::string Gamma(long long hz) {
        if (printed_ == f_.nanPoint) return "nan nan";
        const std::complex<double> z = CurveOhms(hz / 1e6);
        const std::complex<double> g = (z - 50.0) / (z + 50.0);
        char text[64];
        std::snprintf(text, sizeof text, "%.9f %.9f", g.real(), g.imag());
        return text;
    }

    std::string Rig(const std::string &command) {
        std::string out = f_.echo ? command + "\r\n" : "";
        if (command == "VER") return out + "AA-55 ZOOM 1.23\r\nOK\r\n";
        if (command.starts_with("FQ")) {
            centre_ = std::stoll(command.substr(2));
            return out + "OK\r\n";
        }
        if (command.starts_with("SW")) {
            span_ = std::stoll(command.substr(2));
            return out + "OK\r\n";
        }
        if (command.starts_with("FRX")) {
            const int n = std::stoi(command.substr(3));
            if (scans_++ == f_.silentScan) {
                silent_ = true;
                return out;
            }
            for (int i = 0; i <= n; ++i) {
                const double hz = centre_ - span_ / 2.0 + static_cast<double>(span_) * i / n;
                const std::complex<double> z = CurveOhms(hz / 1e6);
                char text[96];
                if (printed_ == f_.nanPoint)
                    std::snprintf(text, sizeof text, "%.6f,nan,nan", hz / 1e6);
                else
                    std::snprintf(text, sizeof text, "%.6f,%.2f,%.2f", hz / 1e6, z.real(), z.imag());
                if (!Printing(out, text)) return out;
            }
            return out + "OK\r\n";
        }
        return out + "ERROR\r\n";
    }

    AnalyserKind kind_;
    EmulatorFaults f_;
    std::string line_;
    bool closed_ = false, silent_ = false, first_ = true;
    int printed_ = 0, scans_ = 0;
    std::vector<long long> freqs_;
    long long centre_ = 0, span_ = 0;
};

} // namespace varnok::test
