#include "core/datafile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/numtext.h"
#include "core/resolve.h"

namespace varnok {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFirstSeparator = " , "; // after a band's start frequency
constexpr std::string_view kSeparator = ", ";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool NeedsQuotes(std::string_view text) {
    return text.find_first_of(",\"") != std::string_view::npos;
}

// A line end inside a text (a one-line box can hold one when it was pasted)
// would end its line or field early and shift every later field; it is
// written as a blank, as the box shows it. So is a NUL, which would make the
// file binary, and not a data file to the reader.
std::string OnOneLine(std::string_view text) {
    std::string line(text);
    std::replace_if(
        line.begin(), line.end(), [](char c) { return IsLineEnd(c) || c == '\0'; }, ' ');
    return line;
}

// Reads a data file's bytes after line 1 as a stream of fields.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    // The rest of the current line, without its line end; the line end is consumed.
    std::string Line() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsLineEnd(text_[pos_]))
            ++pos_;
        std::string line(text_.substr(start, pos_ - start));
        pos_ = AfterLineEnd(pos_);
        return line;
    }

    // The next field; empty once the text is used up.
    StateValue Field() {
        while (pos_ < text_.size() && IsBlank(text_[pos_]))
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '"')
            if (std::optional<std::string> quoted = Quoted()) return StateValue::Text(*quoted);

        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_]))
            ++pos_;
        std::size_t end = pos_;
        while (end > start && IsBlank(text_[end - 1]))
            --end;
        pos_ = AfterTerminator(pos_);

        const std::string_view field = text_.substr(start, end - start);
        if (field.empty()) return {};
        if (IsDecimalNumber(field)) return StateValue::Number(ReadNumber(field));
        return StateValue::Text(std::string(field));
    }

  private:
    std::size_t AfterLineEnd(std::size_t i) const {
        if (i < text_.size() && text_[i] == '\r') {
            ++i;
            if (i < text_.size() && text_[i] == '\n') ++i;
        } else if (i < text_.size() && text_[i] == '\n') {
            ++i;
        }
        return i;
    }

    // Past the comma or line end that ends a field.
    std::size_t AfterTerminator(std::size_t i) const {
        if (i < text_.size() && text_[i] == ',') return i + 1;
        return AfterLineEnd(i);
    }

    // A field in double quotes, a doubled quote standing for one. Only a
    // closing quote followed by nothing but blanks up to the comma or line
    // end makes a quoted field; anything else (a text that merely begins with
    // a quote, from a file written without quoting) is read as a plain field.
    std::optional<std::string> Quoted() {
        std::string text;
        std::size_t i = pos_ + 1;
        for (;;) {
            if (i >= text_.size() || IsLineEnd(text_[i])) return std::nullopt;
            if (text_[i] == '"') {
                if (i + 1 < text_.size() && text_[i + 1] == '"') {
                    text += '"';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            text += text_[i++];
        }
        while (i < text_.size() && IsBlank(text_[i]))
            ++i;
        if (i < text_.size() && text_[i] != ',' && !IsLineEnd(text_[i])) return std::nullopt;
        pos_ = AfterTerminator(i);
        return text;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Length of the valid UTF-8 sequence of two to four bytes at the start of
// `s`, or 0 when there is none (overlong forms and surrogates are invalid).
std::size_t Utf8SequenceLength(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = 0; // bytes of the sequence
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4;
    else
        return 0;
    std::uint32_t code = lead & (0x7Fu >> n); // the lead byte's share of the code point
    if (s.size() < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0u) != 0x80u) return 0;
        code = code << 6 | (c & 0x3Fu);
    }
    if (n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0;
    if (n == 4 && (code < 0x10000 || code > 0x10FFFF)) return 0;
    return n;
}

// The system's message for an error number, as the end of a sentence.
std::string Reason(int error) {
    std::string text = std::generic_category().message(error);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// The writer's temporary files: ".vk" and the six characters mkstemp puts for
// "XXXXXX", short so that any name the system accepts can still be replaced.
constexpr std::string_view kTemporaryPrefix = ".vk";
constexpr std::size_t kTemporaryRandom = 6;

bool IsTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryRandom ||
        !name.starts_with(kTemporaryPrefix))
        return false;
    return std::all_of(name.begin() + kTemporaryPrefix.size(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// A temporary file younger than this may belong to a writer at work.
constexpr std::time_t kStaleSeconds = 24 * 60 * 60;

// Removes the temporary files that writers killed mid-save left in `dir`:
// plain files of the writer's pattern, no larger than a data file, unchanged
// for more than a day. Best effort: what cannot be removed stays.
void RemoveStaleTemporaries(const fs::path &dir) {
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path &path = it->path();
        if (!IsTemporaryName(path.filename().native())) continue;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uintmax_t>(st.st_size) > kMostDataFileBytes)
            continue;
        if (now - st.st_mtime > kStaleSeconds) ::unlink(path.c_str());
    }
}

// Writes all of `bytes` to `fd` from its current offset.
bool WriteAll(int fd, std::string_view bytes) {
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Errors by which a folder refuses a new file or a rename in it, while the
// file itself may still be writable.
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// Writes `bytes` into the existing plain file `file` itself. The old bytes are
// overwritten from the start and the rest cut off only at the end, so the file
// is never empty on the way; a write that fails midway leaves it mixed.
FileResult WriteInPlace(const fs::path &file, std::string_view bytes) {
    // Not blocking, should the file have been swapped for a pipe meanwhile.
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return FileResult::Failed(Reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::Failed("it is not a plain file");
    }
    int error = 0;
    if (!WriteAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
        ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0)
        return FileResult::Failed(Reason(error) +
                                  " (the folder allows no new file, so the file was being "
                                  "written in place and may now be incomplete)");
    return {};
}

// Puts `bytes` in place of `name` by way of a temporary file in its folder,
// or in place where the folder refuses one.
FileResult ReplaceFile(const fs::path &name, std::string_view bytes) {
    const fs::path file = WritePlace(name);
    struct stat old {};
    const bool exists = ::stat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return FileResult::Failed(Reason(errno));
    if (exists) {
        if (S_ISDIR(old.st_mode)) return FileResult::Failed("it is a folder, not a file");
        if (!S_ISREG(old.st_mode)) return FileResult::Failed("it is not a plain file");
        // Root may write anything; a file without write bits is read-only all the same.
        if ((old.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0)
            return FileResult::Failed("the file is read-only");
    }
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        if (file == name) return FileResult::Failed("the folder does not exist");
        return FileResult::Failed("it is a link to \"" + file.string() +
                                  "\", whose folder does not exist");
    }

    std::string temp = (dir / kTemporaryPrefix).string().append(kTemporaryRandom, 'X');
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        if (exists && FolderRefuses(error)) return WriteInPlace(file, bytes);
        return FileResult::Failed(Reason(error));
    }
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return FileResult::Failed(Reason(error));
    };

    mode_t mode = 0;
    if (exists) {
        mode = old.st_mode & 07777;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give the file away; otherwise it becomes the writer's.
        }
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail(errno);
    if (!WriteAll(fd, bytes)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        // A folder with the sticky bit lets no one but the owner replace the
        // file, though others may write it.
        const int error = errno;
        ::unlink(temp.c_str());
        if (exists && FolderRefuses(error)) return WriteInPlace(file, bytes);
        return FileResult::Failed(Reason(error));
    }

    // The new name reaches the disk with the folder.
    const int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    RemoveStaleTemporaries(dir);
    return {};
}

FileResult ReadBytes(const fs::path &file, std::string &bytes) {
    // Not blocking, so that a pipe given a .dat name cannot hang the program.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileResult::Failed(errno == ENOENT ? "the file does not exist" : Reason(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return FileResult::Failed(folder ? "it is a folder, not a file" : "it is not a plain file");
    }
    // One byte beyond the largest data file tells a larger file.
    char buffer[16384];
    while (bytes.size() <= kMostDataFileBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return FileResult::Failed(Reason(error));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return {};
}

} // namespace

FeedlineValues FeedlineOf(const Global &g) {
    FeedlineValues values;
    for (std::size_t k = 0; k < kFeedlineCells.size(); ++k)
        values[k] = g.*kFeedlineCells[k];
    return values;
}

std::string EncodeField(const StateValue &value) {
    if (!value.IsText()) return value.FileText();
    const std::string text = OnOneLine(value.AsText());
    if (!NeedsQuotes(text)) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string FormatDataFile(std::string_view line1, const FeedlineValues &line12, const Global &g) {
    std::string out = OnOneLine(line1);
    out += kLineEnd;
    for (int band = kFirstBand; band <= kLastBand; ++band) {
        for (std::size_t k = 0; k < kFileBandColumns.size(); ++k) {
            if (k == 1)
                out += kFirstSeparator;
            else if (k > 1)
                out += kSeparator;
            out += EncodeField((g.*kFileBandColumns[k])[band]);
        }
        out += kLineEnd;
    }
    for (std::size_t k = 0; k < line12.size(); ++k) {
        if (k > 0) out += kSeparator;
        out += EncodeField(line12[k]);
    }
    out += kLineEnd;
    return out;
}

void ParseDataFile(std::string_view bytes, Global &g) {
    const std::string text = Utf8FromFileBytes(bytes);
    FieldReader reader(text);
    g.DescText = StateValue::Text(reader.Line());
    for (int band = kFirstBand; band <= kLastBand; ++band)
        for (BandColumn Global::*column : kFileBandColumns)
            (g.*column)[band] = reader.Field();
    for (StateValue Global::*cell : kFeedlineCells)
        g.*cell = reader.Field();
}

std::string DataContent(std::string_view line1, const FeedlineValues &line12, const Global &g) {
    FeedlineValues data = line12;
    for (std::size_t k = 0; k < data.size(); ++k)
        if (kFeedlineCells[k] == &Global::PlotColor || kFeedlineCells[k] == &Global::CurBand)
            data[k] = StateValue();
    Global read;
    ParseDataFile(FormatDataFile(line1, data, g), read);
    return FormatDataFile(read.DescText.BoxText(), FeedlineOf(read), read);
}

std::string Utf8FromFileBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            text += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = Utf8SequenceLength(bytes.substr(i))) {
            text.append(bytes.substr(i, n));
            i += n;
        } else {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    return text;
}

std::string NotADataFile(std::string_view bytes) {
    if (bytes.size() > kMostDataFileBytes)
        return "it is not a data file (it is larger than 64 KiB)";
    if (bytes.find('\0') != std::string_view::npos)
        return "it is not a data file (it holds binary data)";
    // Lines end as the reader ends them: CR LF, CR or LF.
    int lines = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        ++lines;
        bool content = false;
        for (; i < bytes.size() && !IsLineEnd(bytes[i]); ++i)
            content = content || !IsBlank(bytes[i]);
        if (content && lines > kDataFileLines)
            return "it is not a data file (it has more than 12 lines)";
        if (i < bytes.size() && bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        ++i; // past the line end
    }
    return {};
}

fs::path WritePlace(const fs::path &file) {
    // As many links as the system follows in one path.
    constexpr int kMostLinks = 40;
    fs::path place = file;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(place, ec))) break;
        const fs::path target = fs::read_symlink(place, ec);
        if (ec) break;
        place = target.is_absolute() ? target : place.parent_path() / target;
    }
    return place;
}

fs::path DataFilePath(std::string_view name, const fs::path &dir) {
    if (SameNameIgnoringCase(name, "last.dat")) {
        fs::path startup = ResolveName("last.dat", dir);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(startup, ec))) return startup;
    }
    return ResolveName(name, dir);
}

FileResult WriteDataFile(const fs::path &file, std::string_view line1, const FeedlineValues &line12,
                         const Global &g) {
    const std::string bytes = FormatDataFile(line1, line12, g);
    if (bytes.size() > kMostDataFileBytes)
        return FileResult::Failed("the data are longer than a data file may be (64 KiB); "
                                  "shorten the longest texts");
    return ReplaceFile(ResolveName(file.native()), bytes);
}

FileResult ReadDataFile(const fs::path &file, Global &g) {
    std::string bytes;
    if (FileResult r = ReadBytes(ResolveName(file.native()), bytes); !r.ok) return r;
    if (std::string why = NotADataFile(bytes); !why.empty()) return FileResult::Failed(why);
    ParseDataFile(bytes, g);
    return {};
}

} // namespace varnok
