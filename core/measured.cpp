// Reading a measured sweep: the format chosen by name or content, the file
// read without waiting on a pipe, the readers (touchstone.cpp, measuredcsv.cpp,
// core/nec.h) called, and a fault turned into the one error.
#include "core/measured.h"
#include "core/textkind.h"
#include "core/textlines.h"

#include "core/measuredread.h"
#include "core/nec.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnok {

using namespace measuredread;

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The impedances of NEC-2 printed output (core/nec.h), as a measurement.
std::vector<MeasuredPoint> ReadNecOutput(std::string_view text) {
    NecPrinted printed = ScanNecOutput(text);
    if (!printed.error.empty()) throw Fault{printed.errorLine, std::move(printed.error)};
    Collected collected(text);
    for (std::size_t k = 0; k < printed.points.size(); ++k)
        collected.Add(printed.points[k], printed.lines[k]);
    return std::move(collected).Sorted();
}

bool EndsWith(std::string_view name, std::string_view lowerTail) {
    return name.size() >= lowerTail.size() &&
           Is(name.substr(name.size() - lowerTail.size()), lowerTail);
}

std::string_view WithoutMark(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
    return bytes;
}

// Closes a file descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

// The bytes of a regular file, at most kMostMeasuredBytes, or nothing and the
// reason in `why`. Opened without blocking, so that a pipe given an .s1p name
// cannot hang the program.
std::optional<std::string> ReadBytes(const std::filesystem::path &file, std::string &why) {
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int error = errno;
        why = error == ENOENT   ? "the file does not exist"
              : error == EACCES ? "no permission to read the file"
                                : std::generic_category().message(error);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a plain file";
        return std::nullopt;
    }
    const std::string tooLarge =
        "the file is larger than " + std::to_string(kMostMeasuredBytes >> 20) + " MiB";
    if (static_cast<std::uintmax_t>(st.st_size) > kMostMeasuredBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    // Read straight into the string. A file that grows meanwhile is read on,
    // to one byte beyond the limit at most.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got <= kMostMeasuredBytes) {
        if (got == bytes.size())
            bytes.resize(std::min(std::max<std::size_t>(2 * got, 4096), kMostMeasuredBytes + 1));
        const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::generic_category().message(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMostMeasuredBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

std::string MeasuredError::Text() const {
    if (line == 0) return file + ": " + what;
    return file + ", line " + std::to_string(line) + ": " + what;
}

MeasuredFormat MeasuredFormatOf(std::string_view name, std::string_view bytes) {
    if (EndsWith(name, ".csv")) return MeasuredFormat::Csv;
    if (EndsWith(name, ".s1p") || EndsWith(name, ".ts")) return MeasuredFormat::Touchstone;
    if (LooksLikeNecOutput(bytes)) return MeasuredFormat::NecOutput;
    TextLines lines(WithoutMark(bytes));
    while (lines.Next()) {
        const std::string_view text = Trim(lines.Text());
        if (text.empty()) continue;
        if (text.front() == '#')
            return OptionLineStart(text.substr(1)) ? MeasuredFormat::Touchstone
                                                   : MeasuredFormat::Csv;
        const bool touchstone = text.front() == '!' || text.front() == '[';
        return touchstone ? MeasuredFormat::Touchstone : MeasuredFormat::Csv;
    }
    return MeasuredFormat::Touchstone;
}

Measurement ReadMeasured(std::string_view bytes, std::string_view name, MeasuredFormat format) {
    Measurement result;
    try {
        if (bytes.empty()) throw Fault{0, "the file is empty"};
        if (IsUtf16(bytes)) throw Fault{0, kUtf16Text};
        if (format == MeasuredFormat::Detect) format = MeasuredFormatOf(name, bytes);
        const std::string_view text = WithoutMark(bytes);
        result.points = format == MeasuredFormat::Csv         ? ReadCsv(text)
                        : format == MeasuredFormat::NecOutput ? ReadNecOutput(text)
                                                              : ReadTouchstone(text);
    } catch (Fault &fault) {
        result.points.clear();
        result.error = MeasuredError{std::string(name), fault.line, std::move(fault.what)};
    } catch (const std::bad_alloc &) {
        result.points = {};
        result.error = MeasuredError{std::string(name), 0, "not enough memory to read the file"};
    }
    return result;
}

Measurement ReadMeasuredFile(const std::filesystem::path &file, MeasuredFormat format) {
    const std::string name = file.has_filename() ? file.filename().string() : file.string();
    std::string why;
    const std::optional<std::string> bytes = ReadBytes(file, why);
    if (!bytes) {
        Measurement result;
        result.error = MeasuredError{name, 0, why};
        return result;
    }
    return ReadMeasured(*bytes, name, format);
}

std::optional<MeasuredPoint> MeasuredAt(const std::vector<MeasuredPoint> &points, double mhz) {
    if (points.empty() || !std::isfinite(mhz) || mhz < points.front().mhz ||
        mhz > points.back().mhz)
        return std::nullopt;
    // The first point at or above mhz; the one before it is below.
    const auto above = std::lower_bound(points.begin(), points.end(), mhz,
                                        [](const MeasuredPoint &p, double f) { return p.mhz < f; });
    if (above->mhz == mhz) return *above;
    const MeasuredPoint &a = *(above - 1), &b = *above;
    const double t = (mhz - a.mhz) / (b.mhz - a.mhz);
    // std::lerp: no overflow between finite figures of opposite signs, where
    // b − a would exceed the largest double.
    return MeasuredPoint{mhz, std::lerp(a.r, b.r, t), std::lerp(a.x, b.x, t)};
}

} // namespace varnok
