// Fuzz target: data files on a real file system. The input gives a name of 1
// to 255 bytes (letters, digits, "._", and bytes that are no UTF-8), what is
// there under one spelling of it (nothing, a plain file of the input's bytes,
// a read-only one, a folder, a link to a file, a link that points nowhere
// yet), and the spelling, differing in case, by which the program reads and
// then writes it. Properties:
//  - reading finds the file in either spelling (ResolveName) and takes it
//    exactly when NotADataFile allows, with the fields ParseDataFile reads
//    from its bytes; otherwise the state is left as it was;
//  - a write that succeeds replaces that one file (through a link: the file
//    it points to, the link staying a link) with exactly the writer's bytes,
//    which read back; a new file gets the spelling written;
//  - a write that fails leaves the old file byte for byte;
//  - either way nothing else is left in the folder.
//
//   byte 0          what is there: kind (low 3 bits), bit 3 read-only,
//                   bit 4 the file's bytes repeated beyond 64 KiB
//   byte 1          name length - 1, modulo 255
//   byte 2          which letters the second spelling flips (bit i % 8)
//   name bytes      each below 0xE0 picks a character of kNameChars, the
//                   others stand for themselves
//   the rest        the file's bytes
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "core/datafile.h"
#include "core/resolve.h"
#include "tests/fuzz/fuzzutil.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Check;
using fuzz::Quote;
using varnok::Global;

constexpr std::string_view kNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._";

enum Kind { kNothing, kFile, kFolder, kLink, kDangling, kKinds };

// A folder of its own for the run, on a memory file system where there is one
// (each write waits for the disk otherwise).
const fs::path &Base() {
    static const fs::path base = [] {
        std::string pattern =
            (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
            "varnok-fuzz-files-XXXXXX";
        if (!::mkdtemp(pattern.data())) fuzz::Fail("no temporary folder");
        return fs::path(pattern);
    }();
    // Registered once the folder is made, so that it runs while `base` lives.
    static const bool removed = std::atexit([] { fs::remove_all(Base()); }) == 0;
    (void)removed;
    return base;
}

std::string ReadAll(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path &file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fuzz::Fail("cannot set up " + Quote(file.native()));
}

std::set<std::string> Entries(const fs::path &dir) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().native());
    return names;
}

std::string Flipped(std::string name, unsigned mask) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        char &c = name[i];
        if (!((mask >> (i % 8)) & 1u)) continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// A state in which every cell a data file holds is set, so that a failed
// read that changes one shows.
Global Before() {
    Global g;
    g.DescText = varnok::StateValue::Text("before");
    for (int band = varnok::kFirstBand; band <= varnok::kLastBand; ++band)
        for (auto column : varnok::kFileBandColumns)
            (g.*column)[band] = varnok::StateValue::Number(band);
    for (auto cell : varnok::kFeedlineCells)
        g.*cell = varnok::StateValue::Text("cell");
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 4) return 0;
    const int kind = (data[0] & 7) % kKinds;
    const bool readOnly = data[0] & 8;
    const bool large = data[0] & 16;
    const std::size_t length = std::min<std::size_t>(data[1] % 255 + 1u, size - 3);
    const unsigned mask = data[2];
    std::string name;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = data[3 + i];
        name += b < 0xE0 ? kNameChars[b % kNameChars.size()] : static_cast<char>(b);
    }
    if (name == "." || name == "..") name[0] = 'n';
    std::string bytes(reinterpret_cast<const char *>(data) + 3 + length, size - 3 - length);
    while (large && bytes.size() <= varnok::kMostDataFileBytes)
        bytes += bytes.empty() ? std::string("x") : bytes;
    const std::string spelling = Flipped(name, mask);

    const fs::path dir = Base() / "d", elsewhere = Base() / "t";
    fs::remove_all(dir);
    fs::remove_all(elsewhere);
    fs::create_directory(dir);
    fs::create_directory(elsewhere);
    const fs::path there = dir / name, target = elsewhere / "target.dat";
    switch (kind) {
    case kFile:
        WriteAll(there, bytes);
        if (readOnly) fs::permissions(there, fs::perms(0444));
        break;
    case kFolder:
        fs::create_directory(there);
        break;
    case kLink:
        WriteAll(target, bytes);
        fs::create_symlink(target, there);
        break;
    case kDangling:
        fs::create_symlink(target, there);
        break;
    default:
        break;
    }
    const std::set<std::string> before = Entries(dir);
    const bool plain = kind == kFile || kind == kLink;
    const fs::path holder = kind == kLink || kind == kDangling ? target : there;
    const auto where = [&] {
        return "kind " + std::to_string(kind) + ", name " + Quote(name) + " read as " +
               Quote(spelling);
    };

    // Reading, by the other spelling.
    Global g = Before();
    const varnok::FileResult read = varnok::ReadDataFile(dir / spelling, g);
    const bool takes = plain && varnok::NotADataFile(bytes).empty();
    Check(read.ok == takes, [&] {
        return where() + ": read " + (read.ok ? "took" : "refused (" + read.why + ")") +
               " a file of " + std::to_string(bytes.size()) + " bytes";
    });
    Global expected = Before();
    if (takes) varnok::ParseDataFile(bytes, expected);
    Check(g == expected, [&] { return where() + ": the state is not what the bytes give"; });

    // Writing over it, by the other spelling.
    const std::string written = varnok::FormatDataFile("fuzz", varnok::FeedlineOf(g), g);
    const varnok::FileResult write =
        varnok::WriteDataFile(dir / spelling, "fuzz", varnok::FeedlineOf(g), g);
    const bool fits = written.size() <= varnok::kMostDataFileBytes;
    const bool writable =
        kind == kNothing || kind == kLink || kind == kDangling || (kind == kFile && !readOnly);
    Check(write.ok == (fits && writable), [&] {
        return where() + ": write " + (write.ok ? "succeeded" : "failed (" + write.why + ")");
    });
    const std::set<std::string> after = Entries(dir);
    if (write.ok) {
        const std::set<std::string> expectedNames =
            kind == kNothing ? std::set<std::string>{spelling} : before;
        Check(after == expectedNames, [&] { return where() + ": wrong files after the write"; });
        const fs::path file = kind == kNothing ? dir / spelling : holder;
        Check(ReadAll(file) == written, [&] { return where() + ": the file is not as written"; });
        if (kind == kLink || kind == kDangling)
            Check(fs::is_symlink(fs::symlink_status(there)),
                  [&] { return where() + ": the link became a file"; });
        Global again;
        Check(varnok::ReadDataFile(dir / name, again).ok,
              [&] { return where() + ": what was written does not read back"; });
    } else {
        Check(after == before, [&] { return where() + ": a failed write left files"; });
        if (kind == kFile)
            Check(ReadAll(there) == bytes, [&] { return where() + ": a failed write changed it"; });
    }
    if (kind == kFile && readOnly) fs::permissions(there, fs::perms(0644));
    return 0;
}
