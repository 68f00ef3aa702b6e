/*
 * Turns the bytes a NanoVNA or RigExpert AA sends into a sweep of impedance points, and writes a
 * finished sweep as a Touchstone one-port file under a time-stamped name. AnalyserSession is
 * driven from outside. Its constructor queues the first command, and Feed splits incoming bytes
 * into lines and prompts. Line collects reply lines in lines_, and ReplyEnded dispatches on step_
 * either to the next command or to a reader of the collected lines. NextSegment splits the sweep
 * into segments once the device kind and scan limit are known; each reader appends to
 * reading_.points and calls NextSegment again, until Finish checks the whole sweep. Any failure
 * goes through Fail, which clears the reading and makes every later call a no-op.
 */
#include "core/analyser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace varnok {

namespace {

// Reference impedance of the NanoVNA's S11, ohms.
constexpr double kS11Ohms = 50;
// Hertz in a megahertz.
constexpr double kHzPerMhz = 1e6;
// Lines a reply may run beyond the points asked before it is taken for
// babble rather than an answer.
constexpr std::size_t kSpareLines = 64;
// NaN marks a gap: Finish counts points whose R is NaN, and AnalyserTouchstone writes them as
// comment lines.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Strips spaces, tabs and CRs from both ends, so the CR of a CR LF line goes too; " OK\r" gives
// "OK", and an all-blank input gives an empty view.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // find_last_not_of cannot be npos here, because `first` already found a non-blank.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Case-insensitive equality of two equal-length strings; each char goes through unsigned char so
// that bytes above 0x7F never reach tolower as negative values.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The line as messages quote it: control characters as "?", long ones cut.
std::string Quoted(std::string_view line) {
    std::string q = "\"";
    // Only the first 80 bytes are quoted, with an ellipsis added when the line was longer.
    for (char c : line.substr(0, 80))
        q += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (line.size() > 80) q += "…";
    return q + "\"";
}

enum class Figure { Number, NotANumber, Bad };

// One field as a number, independently of the locale. "nan" (any case, with
// a sign) and other figures that are not finite read as NotANumber: a gap.
Figure ReadFigure(std::string_view text, double &value) {
    // from_chars takes no leading '+', so one is dropped first. " -0.25 " gives Number, "1e999" is
    // out of range and gives NotANumber, "inf" is not finite and gives NotANumber, and "1.5x"
    // stops early and gives Bad.
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return Figure::Bad;
    const char *first = text.data(), *last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last) return Figure::Bad;
    if (error == std::errc::result_out_of_range) return Figure::NotANumber;
    if (error != std::errc()) return Figure::Bad;
    return std::isfinite(value) ? Figure::Number : Figure::NotANumber;
}

// The fields of a line split at runs of blanks.
std::vector<std::string_view> Words(std::string_view line) {
    // Leading, trailing and repeated blanks give no empty words: "1  2\t 3" gives three.
    std::vector<std::string_view> words;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t'))
            ++k;
        const std::size_t start = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t')
            ++k;
        if (k > start) words.push_back(line.substr(start, k - start));
    }
    return words;
}

// The fields of a line split at each comma.
std::vector<std::string_view> Fields(std::string_view line) {
    // Unlike Words, empty fields are kept: "1,,2" gives three fields and "" gives one empty field,
    // so a malformed RigExpert line fails the size check.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // With no comma left, comma − start is huge and substr takes the rest of the line.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// The shortest text that reads back as the same double.
std::string Shortest(double value) {
    // to_chars without a format gives the shortest round-trip form; 32 chars hold any double.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

// A frequency in MHz as messages give it: up to six decimals, no zeros behind.
std::string MhzText(double mhz) {
    char text[64];
    // 14.1 prints as "14.100000" and is trimmed to "14.1"; 7 prints as "7.000000", becomes "7."
    // and then "7".
    std::snprintf(text, sizeof text, "%.6f", mhz);
    std::string s = text;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The whole number a line holds after the word "points", if any.
int PointsNamed(std::string_view line) {
    // Lower-cases the line, finds the first "points", then takes the first digit run anywhere
    // after it: "max points: 401" gives 401. No word, or no digit, gives 0.
    std::string lower(line);
    for (char &c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("points");
    if (at == std::string::npos) return 0;
    std::size_t k = lower.find_first_of("0123456789", at);
    if (k == std::string::npos) return 0;
    int value = 0;
    // A digit run too large for int leaves value at 0, so the caller ignores it.
    std::from_chars(lower.data() + k, lower.data() + lower.size(), value);
    return value;
}

} // namespace

std::string AnalyserKindName(AnalyserKind kind) {
    switch (kind) {
    case AnalyserKind::NanoVNA:
        return "NanoVNA";
    case AnalyserKind::RigExpert:
        return "RigExpert AA";
    case AnalyserKind::Unknown:
        break;
    }
    return "analyser";
}

// Linear interpolation rounded to whole hertz. For 14 to 14.35 MHz with 101 points, k = 1 gives
// 14000000 + 350000·1/100 = 14003500. Below 2 points every k gives the start.
long long AnalyserSweep::HzAt(int k) const {
    const double f0 = fromMhz * kHzPerMhz, f1 = toMhz * kHzPerMhz;
    if (points < 2) return std::llround(f0);
    return std::llround(f0 + (f1 - f0) * k / (points - 1));
}

std::string AnalyserSweepProblem(const AnalyserSweep &s) {
    // The negated comparisons also reject NaN bounds; the top is capped at 1e6 MHz.
    if (!(s.fromMhz > 0) || !std::isfinite(s.toMhz) || !(s.toMhz > s.fromMhz) ||
        s.toMhz > 1e6)
        return "the range must rise from above 0 MHz (from " + MhzText(s.fromMhz) + " to " +
               MhzText(s.toMhz) + " MHz)";
    if (s.points < kFewestAnalyserPoints || s.points > kMostAnalyserPoints)
        return "the number of points must be from " + std::to_string(kFewestAnalyserPoints) +
               " to " + std::to_string(kMostAnalyserPoints) + " (not " +
               std::to_string(s.points) + ")";
    // Compares the first two rounded frequencies: 1 to 1.000001 MHz with 10001 points rounds both
    // to 1000000 Hz and is refused.
    if (s.HzAt(1) <= s.HzAt(0))
        return "the points lie closer than 1 Hz: take fewer points or a wider range";
    return {};
}

std::vector<AnalyserSegment> AnalyserSegments(int points, int most) {
    // Raising `most` to 2 keeps the division below from being by zero.
    most = std::max(most, 2);
    std::vector<AnalyserSegment> segments;
    if (points < 1) return segments;
    // count is points/most rounded up. For 250 points at most 101: count 3, base 83, longer 1,
    // giving segments of 84, 83 and 83 points that start at 0, 84 and 167.
    const int count = (points + most - 1) / most;
    const int base = points / count, longer = points % count;
    int first = 0;
    for (int k = 0; k < count; ++k) {
        const int size = base + (k < longer ? 1 : 0);
        segments.push_back({first, size});
        first += size;
    }
    return segments;
}

MeasuredPoint ImpedanceFromS11(double mhz, double re, double im) {
    // d is |1 − Γ|². For Γ = 0.2: d = 0.64, R = 50·0.96/0.64 = 75 and X = 0. Γ = 1 gives d = 0,
    // and NaN inputs fail d > 0; both become a gap.
    const double d = (1 - re) * (1 - re) + im * im;
    if (!(d > 0) || !std::isfinite(d)) return {mhz, kNaN, kNaN};
    const double r = kS11Ohms * (1 - re * re - im * im) / d, x = 2 * kS11Ohms * im / d;
    // A tiny but positive d can still overflow R or X to infinity, which is also taken for a gap.
    if (!std::isfinite(r) || !std::isfinite(x)) return {mhz, kNaN, kNaN};
    return {mhz, r, x};
}

// --- the conversation ------------------------------------------------------

AnalyserSession::AnalyserSession(AnalyserKind kind, AnalyserSweep sweep)
    : kind_(kind), sweep_(sweep) {
    reading_.kind = kind;
    // A sweep with a problem fails before any command is queued, so TakeOutput stays empty.
    if (std::string problem = AnalyserSweepProblem(sweep_); !problem.empty()) {
        Fail("Nothing was read: " + problem + ".");
        return;
    }
    // An unknown device is asked "VER" with CR LF: a NanoVNA answers with its prompt (see Prompt),
    // a RigExpert with "OK" (see Line).
    switch (kind_) {
    case AnalyserKind::NanoVNA:
        Send(Step::Info, "info");
        break;
    case AnalyserKind::RigExpert:
    case AnalyserKind::Unknown:
        Send(Step::Ver, "VER");
        break;
    }
}

std::string AnalyserSession::Who() const {
    return kind_ == AnalyserKind::Unknown ? "The analyser" : "The " + AnalyserKindName(kind_);
}

std::string AnalyserSession::Answer() const {
    return Who() + "'s answer to \"" + command_ + "\"";
}

std::string AnalyserSession::TakeOutput() {
    // output_ gathers every command queued since the last call; exchange leaves it empty.
    return std::exchange(output_, std::string());
}

void AnalyserSession::Send(Step step, std::string command) {
    // step_ tells ReplyEnded how to read the reply. Clearing echoed_ and lines_ keeps any
    // leftovers of the previous reply out of this one.
    step_ = step;
    // A RigExpert takes CR LF; a NanoVNA's shell ends the line at CR and
    // skips the LF, so the question of an unknown device carries both.
    output_ += command + (kind_ == AnalyserKind::NanoVNA ? "\r" : "\r\n");
    command_ = std::move(command);
    echoed_ = false;
    lines_.clear();
}

int AnalyserSession::PointsRead() const {
    int read = static_cast<int>(reading_.points.size());
    // Only in these steps is each collected line a point. The cap keeps the spare lines a reply
    // may run on from showing as more points than asked.
    if (step_ == Step::Scan || step_ == Step::Data || step_ == Step::Frx)
        read += static_cast<int>(lines_.size());
    return std::min(read, sweep_.points);
}

void AnalyserSession::Feed(std::string_view bytes) {
    // Once Done or Failed, bytes are dropped; the loop also stops the moment a line makes the
    // session fail.
    if (!Running()) return;
    input_.append(bytes);
    while (Running()) {
        // Stray CRs between lines count for nothing.
        const std::size_t text = input_.find_first_not_of('\r');
        input_.erase(0, text == std::string::npos ? input_.size() : text);
        // The NanoVNA's prompt has no line end: it is known by its text.
        if (kind_ != AnalyserKind::RigExpert && input_.starts_with("ch>")) {
            input_.erase(0, input_.starts_with("ch> ") ? 4 : 3);
            Prompt();
            continue;
        }
        const std::size_t end = input_.find('\n');
        if (end == std::string::npos) {
            // An unfinished line waits for more bytes unless it already exceeds the limit, which
            // bounds input_.
            if (input_.size() > kLongestAnalyserLine)
                Fail(Who() + " sent a line longer than " + std::to_string(kLongestAnalyserLine) +
                     " characters, which no analyser of either family sends: " + Quoted(input_) +
                     ". Nothing was read.");
            return;
        }
        std::string line = input_.substr(0, end);
        input_.erase(0, end + 1);
        // The length is checked before Trim, so a trailing CR counts toward it.
        if (line.size() > kLongestAnalyserLine) {
            Fail(Who() + " sent a line longer than " + std::to_string(kLongestAnalyserLine) +
                 " characters: " + Quoted(line) + ". Nothing was read.");
            return;
        }
        Line(Trim(line));
    }
}

void AnalyserSession::Line(std::string_view line) {
    if (line.empty()) return; // blank lines carry nothing
    // After Finish, or before any command, lines belong to nothing.
    if (step_ == Step::None) return;
    if (kind_ == AnalyserKind::NanoVNA) {
        // Whatever comes before the echo of the command belongs to no answer.
        if (!echoed_) {
            // Everything up to the exact echo is dropped, and the echo itself too.
            echoed_ = line == command_;
            return;
        }
    } else {
        // For RigExpert and Unknown devices, a repeat of the command is skipped wherever it comes
        // in the reply.
        if (line == command_) return; // an echo
        if (SameWord(line, "OK")) {
            if (kind_ == AnalyserKind::Unknown) {
                // An "OK" to the "VER" of an unknown device identifies a RigExpert.
                kind_ = reading_.kind = AnalyserKind::RigExpert;
            }
            ReplyEnded();
            return;
        }
        if (SameWord(line, "ERROR")) {
            Fail(Answer() + " was \"ERROR\". Nothing was read.");
            return;
        }
    }
    // Any reply, not only a scan, may hold at most points + 64 lines. For 101 points that is 165
    // lines, which bounds lines_ when a device keeps talking.
    if (lines_.size() >= static_cast<std::size_t>(sweep_.points) + kSpareLines) {
        Fail(Answer() + " runs on beyond the " + std::to_string(sweep_.points) +
             " points asked for (" + Quoted(line) + "). Nothing was read.");
        return;
    }
    lines_.emplace_back(line);
}

void AnalyserSession::Prompt() {
    if (kind_ == AnalyserKind::Unknown) {
        // Only a NanoVNA answers with a prompt; what it said to "VER" is of no
        // interest. Its next command is matched by its echo.
        kind_ = reading_.kind = AnalyserKind::NanoVNA;
        // Send replaces command_ and clears lines_, so whatever answered "VER" is dropped.
        Send(Step::Info, "info");
        return;
    }
    // A prompt before the echo is left over from before.
    if (kind_ == AnalyserKind::NanoVNA && echoed_) ReplyEnded();
}

void AnalyserSession::ReplyEnded() {
    switch (step_) {
    case Step::Ver:
        // The model is the last line before "OK" that names anything.
        if (!lines_.empty()) reading_.model = lines_.back();
        NextSegment();
        return;
    case Step::Info:
        for (const std::string &line : lines_) {
            // Values below 2 are ignored, and larger ones are capped at the most points of a
            // reading.
            if (const int most = PointsNamed(line); most >= 2)
                scanMost_ = std::min(most, kMostAnalyserPoints);
            // "Board: NanoVNA-H 4", else the first line ("NanoVNA-H ...").
            if (line.starts_with("Board:"))
                reading_.model = std::string(Trim(std::string_view(line).substr(6)));
        }
        if (reading_.model.empty() && !lines_.empty()) reading_.model = lines_.front();
        NextSegment();
        return;
    case Step::Scan:
        NanoScanRead();
        return;
    case Step::ScanNoMask:
        // The masked scan's output was not used; its frequencies are asked for next.
        Send(Step::Frequencies, "frequencies");
        return;
    case Step::Frequencies: {
        const AnalyserSegment seg = segments_[segment_];
        frequencies_.clear();
        for (const std::string &line : lines_) {
            double hz = 0;
            if (ReadFigure(line, hz) != Figure::Number || hz < 0) {
                Fail(Answer() + " holds " + Quoted(line) +
                     ", which is not a frequency in hertz. Nothing was read.");
                return;
            }
            frequencies_.push_back(hz);
        }
        // The frequencies must match the current segment one for one, since NanoNoMaskRead pairs
        // them with data lines by index.
        if (static_cast<int>(frequencies_.size()) != seg.points) {
            Fail(Answer() + " gave " + std::to_string(frequencies_.size()) +
                 " frequencies for a scan of " + std::to_string(seg.points) +
                 " points. Nothing was read.");
            return;
        }
        Send(Step::Data, "data 0");
        return;
    }
    case Step::Data:
        NanoNoMaskRead();
        return;
    case Step::Fq: {
        const AnalyserSegment seg = segments_[segment_];
        const long long low = sweep_.HzAt(seg.first), high = sweep_.HzAt(seg.first + seg.points - 1);
        // The span is the difference of the rounded end frequencies, matching the centre sent by
        // NextSegment.
        Send(Step::Sw, "SW" + std::to_string(high - low));
        return;
    }
    case Step::Sw:
        // FRX n answers n + 1 lines, hence points − 1.
        Send(Step::Frx, "FRX" + std::to_string(segments_[segment_].points - 1));
        return;
    case Step::Frx:
        RigSweepRead();
        return;
    case Step::None:
        return;
    }
}

void AnalyserSession::NextSegment() {
    // Segments are built on the first call, after "VER" or "info", so a limit read from "info"
    // applies. A RigExpert's limit equals the most points of a reading, so it always gets one
    // segment.
    if (segments_.empty()) {
        segments_ = AnalyserSegments(
            sweep_.points, kind_ == AnalyserKind::NanoVNA ? scanMost_ : kRigExpertScanPoints);
        segment_ = 0;
    } else {
        ++segment_;
    }
    // Past the last segment the sweep is complete.
    if (segment_ == segments_.size()) {
        Finish();
        return;
    }
    const AnalyserSegment seg = segments_[segment_];
    const long long low = sweep_.HzAt(seg.first), high = sweep_.HzAt(seg.first + seg.points - 1);
    if (kind_ == AnalyserKind::NanoVNA) {
        const std::string scan = "scan " + std::to_string(low) + " " + std::to_string(high) + " " +
                                 std::to_string(seg.points);
        if (noMask_)
            Send(Step::ScanNoMask, scan);
        else
            Send(Step::Scan, scan + " 3");
    } else {
        // The centre to the hertz; the span then reaches both ends.
        Send(Step::Fq, "FQ" + std::to_string((low + high) / 2 + (low + high) % 2));
    }
}

void AnalyserSession::NanoScanRead() {
    const AnalyserSegment seg = segments_[segment_];
    // Firmware without the mask argument prints nothing, or its usage.
    if (lines_.empty() || (lines_.size() == 1 && SameWord(lines_[0].substr(0, 5), "usage"))) {
        // The fallback is tried only on the first segment and only once. After it, noMask_ sends
        // every later segment straight to the maskless form, and an empty reply on a later segment
        // fails on the count below.
        if (segment_ == 0 && !noMask_) {
            noMask_ = true;
            // Removing the last two characters strips the " 3" mask from the command.
            Send(Step::ScanNoMask, command_.substr(0, command_.size() - 2));
            return;
        }
    }
    if (static_cast<int>(lines_.size()) != seg.points) {
        Fail(Answer() + " gave " + std::to_string(lines_.size()) + " points, not " +
             std::to_string(seg.points) + ". Nothing was read.");
        return;
    }
    for (const std::string &line : lines_) {
        const std::vector<std::string_view> words = Words(line);
        double hz = 0, re = 0, im = 0;
        const bool three = words.size() == 3;
        const Figure f = three ? ReadFigure(words[0], hz) : Figure::Bad;
        const Figure a = three ? ReadFigure(words[1], re) : Figure::Bad;
        const Figure b = three ? ReadFigure(words[2], im) : Figure::Bad;
        // The frequency must be a finite number of at least 0, while a NaN real or imaginary part
        // only makes this point a gap.
        if (f != Figure::Number || hz < 0 || a == Figure::Bad || b == Figure::Bad) {
            Fail(Answer() + " holds the line " + Quoted(line) +
                 ", which is not a frequency in hertz and the real and imaginary part of S11. "
                 "Nothing was read.");
            return;
        }
        const double mhz = hz / kHzPerMhz;
        reading_.points.push_back(a == Figure::Number && b == Figure::Number
                                      ? ImpedanceFromS11(mhz, re, im)
                                      : MeasuredPoint{mhz, kNaN, kNaN});
    }
    NextSegment();
}

void AnalyserSession::NanoNoMaskRead() {
    // Line k is paired with frequencies_[k], which the "frequencies" reply filled for the same
    // segment.
    if (lines_.size() != frequencies_.size()) {
        Fail(Answer() + " gave " + std::to_string(lines_.size()) + " points for " +
             std::to_string(frequencies_.size()) + " frequencies. Nothing was read.");
        return;
    }
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const std::vector<std::string_view> words = Words(lines_[k]);
        double re = 0, im = 0;
        const bool two = words.size() == 2;
        const Figure a = two ? ReadFigure(words[0], re) : Figure::Bad;
        const Figure b = two ? ReadFigure(words[1], im) : Figure::Bad;
        if (a == Figure::Bad || b == Figure::Bad) {
            Fail(Answer() + " holds the line " + Quoted(lines_[k]) +
                 ", which is not the real and imaginary part of S11. Nothing was read.");
            return;
        }
        const double mhz = frequencies_[k] / kHzPerMhz;
        reading_.points.push_back(a == Figure::Number && b == Figure::Number
                                      ? ImpedanceFromS11(mhz, re, im)
                                      : MeasuredPoint{mhz, kNaN, kNaN});
    }
    NextSegment();
}

void AnalyserSession::RigSweepRead() {
    const AnalyserSegment seg = segments_[segment_];
    if (static_cast<int>(lines_.size()) != seg.points) {
        Fail(Answer() + " gave " + std::to_string(lines_.size()) + " points, not " +
             std::to_string(seg.points) + ". Nothing was read.");
        return;
    }
    for (const std::string &line : lines_) {
        const std::vector<std::string_view> fields = Fields(line);
        double mhz = 0, r = 0, x = 0;
        const bool three = fields.size() == 3;
        const Figure f = three ? ReadFigure(fields[0], mhz) : Figure::Bad;
        const Figure a = three ? ReadFigure(fields[1], r) : Figure::Bad;
        const Figure b = three ? ReadFigure(fields[2], x) : Figure::Bad;
        if (f != Figure::Number || mhz < 0 || a == Figure::Bad || b == Figure::Bad) {
            Fail(Answer() + " holds the line " + Quoted(line) +
                 ", which is not \"MHz,R,X\". Nothing was read.");
            return;
        }
        // The RigExpert gives the frequency in MHz and R and X in ohms directly, so no conversion
        // is made.
        reading_.points.push_back(a == Figure::Number && b == Figure::Number
                                      ? MeasuredPoint{mhz, r, x}
                                      : MeasuredPoint{mhz, kNaN, kNaN});
    }
    NextSegment();
}

void AnalyserSession::Finish() {
    const std::vector<MeasuredPoint> &p = reading_.points;
    for (std::size_t k = 1; k < p.size(); ++k) {
        // The negated comparison also fails equal frequencies and NaN. Since the check runs over
        // all points, it also covers the joins between segments.
        if (!(p[k].mhz > p[k - 1].mhz)) {
            Fail(Who() + " gave " + MhzText(p[k].mhz) + " MHz after " + MhzText(p[k - 1].mhz) +
                 " MHz: the frequencies of a sweep must rise. Nothing was read.");
            return;
        }
    }
    reading_.gaps = static_cast<std::size_t>(
        std::count_if(p.begin(), p.end(), [](const MeasuredPoint &q) { return std::isnan(q.r); }));
    // Sweeps have at least 2 points, so this fails only when every point is a gap.
    if (reading_.gaps == p.size()) {
        Fail(Who() + " gave no figures at any of the " + std::to_string(p.size()) +
             " points (every one read \"nan\"). Nothing was read.");
        return;
    }
    // step_ None makes later lines ignored, and the cleared command_ makes Awaiting empty.
    step_ = Step::None;
    command_.clear();
    state_ = State::Done;
}

void AnalyserSession::Fail(std::string why) {
    // Only the first failure is kept; reading_ is reset so no partial points survive.
    if (!Running()) return;
    state_ = State::Failed;
    error_ = std::move(why);
    reading_ = {};
    lines_.clear();
}

void AnalyserSession::TimedOut(double seconds) {
    if (!Running()) return;
    char s[32];
    // %g gives "2.5" for 2.5 and "10" for 10.
    std::snprintf(s, sizeof s, "%g", seconds);
    std::string what = "No answer came from the analyser within " + std::string(s) + " s";
    if (!command_.empty()) what += " to \"" + command_ + "\"";
    // With the kind still Unknown the device never answered "VER", so the message asks about the
    // device itself.
    if (kind_ == AnalyserKind::Unknown)
        what += ". Is it switched on, and is it a NanoVNA or a RigExpert AA?";
    else if (!reading_.points.empty() || PointsRead() > 0)
        what += ", after " + std::to_string(PointsRead()) + " of " +
                std::to_string(sweep_.points) + " points.";
    else
        what += ".";
    Fail(what + " Nothing was read.");
}

void AnalyserSession::HungUp(std::string_view why) {
    if (!Running()) return;
    std::string what = Who() + " went away in the middle of the reading, after " +
                       std::to_string(PointsRead()) + " of " + std::to_string(sweep_.points) +
                       " points";
    if (!why.empty()) what += " (" + std::string(why) + ")";
    Fail(what + ": is the cable still plugged in? Nothing was read.");
}

AnalyserReading AnalyserSession::TakeReading() {
    // Only after Done; the exchange makes a second call return an empty reading.
    if (state_ != State::Done) return {};
    return std::exchange(reading_, AnalyserReading{});
}

// --- the file ------------------------------------------------------------

std::string AnalyserTouchstone(const AnalyserReading &reading,
                               const std::vector<std::string> &origin) {
    std::string text;
    for (const std::string &line : origin)
        text += "! " + line + "\n";
    // Impedance in real–imaginary form, normalised to 50 ohms, hence R/50 and X/50 below.
    text += "# Hz Z RI R 50\n";
    for (const MeasuredPoint &p : reading.points) {
        // 14.0035 MHz becomes 14003500 Hz; rounding to the millihertz drops the noise of the
        // MHz-to-Hz multiplication.
        const double hz = std::round(p.mhz * kHzPerMhz * 1000) / 1000; // to the millihertz
        if (std::isnan(p.r) || std::isnan(p.x)) {
            text += "! " + MhzText(p.mhz) + " MHz: no reading\n";
            continue;
        }
        text += Shortest(hz) + " " + Shortest(p.r / kS11Ohms) + " " + Shortest(p.x / kS11Ohms) +
                "\n";
    }
    return text;
}

std::string AnalyserFileName(AnalyserKind kind, const std::tm &t, int attempt) {
    const char *stem = kind == AnalyserKind::NanoVNA     ? "nanovna"
                       : kind == AnalyserKind::RigExpert ? "rigexpert"
                                                         : "analyser";
    char when[32];
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    std::snprintf(when, sizeof when, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string name = std::string(stem) + "-" + when;
    // An attempt of 1 or less adds nothing; attempt 3 adds "-3".
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name + ".s1p";
}

} // namespace varnok
