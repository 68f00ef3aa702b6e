// Data files: one data set of the project state as twelve lines of text.
//
//   line 1       the description, as it is
//   lines 2..11  bands 1..10: start frequency " , " R ", " X ", " end frequency
//                ", " R at the end ", " X at the end
//   line 12      Z0, length, velocity factor, loss, loss frequency, colour
//                number, band number, separated by ", "
//
// Every line ends with CR LF. A field is written by the kind of its value: a
// text as it is, a number in its file form (" 7 ", " .91 ", "-.5 "), an empty
// value as nothing. A text that holds a comma or a double quote is written in
// double quotes with inner quotes doubled, so that it stays one field; no
// other field is quoted. A line end (CR or LF) or a NUL inside a text or the
// description is written as a blank, so the file keeps its twelve lines and
// stays text. Text is written as UTF-8.
//
// Plain C++: the window passes in names and values and shows the failures.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/state.h"

namespace varnok {

// The seven values of line 12, in file order.
using FeedlineValues = std::array<StateValue, 7>;

// The state cells of line 12 (what the Save-as window writes).
FeedlineValues FeedlineOf(const Global &g);

// The largest data file. One with typical fields is about 1 kB; a file beyond
// this was picked by mistake, and the writer does not make one.
inline constexpr std::size_t kMostDataFileBytes = 64 * 1024;

// The lines a data file has: the description, ten bands, the feedline.
inline constexpr int kDataFileLines = 12;

// Outcome of reading or writing a data file.
struct FileResult {
    bool ok = true;
    std::string why; // when !ok: the reason in words, such as "the file is read-only"

    static FileResult Failed(std::string why) { return {false, std::move(why)}; }
};

// One field as the file holds it.
std::string EncodeField(const StateValue &value);

// The bytes of a data file: line 1, bands 1 to 10 of the band table, line 12.
std::string FormatDataFile(std::string_view line1, const FeedlineValues &line12, const Global &g);

// What a data file of these values says once it is read back, leaving out the
// colour and band numbers (they choose what the window shows, not the data):
// the file's bytes written again from what reading them gives. Values that
// read back alike have the same content whatever their kind or the blanks
// around them (the number 7, the text "7" and the text " 7" are one content);
// an empty field and a 0 differ.
std::string DataContent(std::string_view line1, const FeedlineValues &line12, const Global &g);
// Why `bytes` cannot be a data file, or "" when they can: a data file is text
// without NUL bytes, at most kMostDataFileBytes long, and has no more than 12
// lines with something on them (blank lines after them do no harm; line ends
// as the reader counts them). Everything the writer makes passes, and so do
// short files and files of older programs.
std::string NotADataFile(std::string_view bytes);

// Takes a data file's bytes into the cells a data file holds: DescText, entries
// 1 to 10 of the band columns, and the seven feedline cells. Line 1 is read
// whole; the rest is a stream of comma-separated fields in which line ends
// (CR LF, LF or CR) also end fields, blanks and tabs around a field are
// dropped, and a field is empty, a number (when all of it is one decimal
// number) or text. Fields the bytes end before are empty.
void ParseDataFile(std::string_view bytes, Global &g);

// Bytes as UTF-8 text: valid UTF-8 sequences as they are, any other byte taken
// as a Latin-1 character (files of older 8-bit programs).
std::string Utf8FromFileBytes(std::string_view bytes);

// The file a data-file name stands for, relative names taken in `dir` (the
// current directory when empty), case ignored (ResolveName). "Last.dat",
// "last.dat" and "LAST.DAT" always name the file that start-up reads as
// "last.dat", even where several spellings of it exist side by side.
std::filesystem::path DataFilePath(std::string_view name, const std::filesystem::path &dir = {});

// The file that writing to `file` replaces: through symbolic links to where
// the last one points, also when nothing is there yet (as editors write
// through a link), so that the link stays a link.
std::filesystem::path WritePlace(const std::filesystem::path &file);

// Writes a data file. The bytes go to a new hidden file in the same folder
// (".vk" and six random characters, so that a name as long as the system
// allows still leaves room), which is flushed to disk and then renamed over
// the old one, taking its permission bits: a failed or interrupted write
// leaves the old file whole. Where the folder refuses a new file but the file
// itself may be written, the bytes are written into the file in place (the
// old data are then at risk until the write ends). Hidden files of that
// pattern older than a day, left by a writer that was killed, are removed from
// the folder; a younger one may belong to a writer at work. A file whose
// permission bits allow no writing counts as read-only, also for root. Data
// larger than kMostDataFileBytes are not written.
FileResult WriteDataFile(const std::filesystem::path &file, std::string_view line1,
                         const FeedlineValues &line12, const Global &g);

// Reads a data file into `g` (ParseDataFile): only a plain file whose bytes
// can be a data file (NotADataFile). On failure `g` is left as it was.
FileResult ReadDataFile(const std::filesystem::path &file, Global &g);

} // namespace varnok
