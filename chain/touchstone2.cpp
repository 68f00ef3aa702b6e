/*
 * Reads a Touchstone two-port file into S-parameter points of rising frequency and gives the
 * parameters at any frequency between them. Read walks the text line by line. It takes the option
 * line for units, parameter kind, number pair and reference, and gathers numbers into nine-number
 * records that may run over several lines; each finished record is turned into S-parameters and
 * appended. A fault is thrown as a Fault holding its line, and only ReadTouchstone2 catches it, so
 * a failed read gives an error and no data. SParamsAt interpolates linearly between the stored
 * points.
 */
#include "chain/touchstone2.h"
#include "core/textkind.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace varnok {

namespace {

constexpr double kDegrees = std::numbers::pi / 180; // radians per degree
constexpr std::size_t kMostBytes = std::size_t{64} << 20;
constexpr int kRecordNumbers = 9; // frequency and four complex values

struct Fault {
    std::size_t line;
    std::string what;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// std::from_chars takes no leading '+', so one is dropped first. The whole word must be used, so
// "1.5x" fails, and "inf" or "nan", which from_chars accepts, fail the finiteness test.
bool Number(std::string_view word, double &value) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc{} && end == word.data() + word.size() && std::isfinite(value);
}

enum class Kind { S, Y, Z };
enum class Pair { RI, MA, DB };

struct Options {
    double hzPerUnit = 1e9;
    Kind kind = Kind::S;
    Pair pair = Pair::MA;
    double ref = 50;
};

// A later word of the same group overrides an earlier one, so "# MHz GHz" means GHz. R uses up the
// number after it, which must be above 0, and any word not listed here throws.
Options ReadOptions(std::string_view text, std::size_t line) {
    Options o;
    const auto words = Words(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string w = Lower(words[i]);
        if (w == "hz") o.hzPerUnit = 1;
        else if (w == "khz") o.hzPerUnit = 1e3;
        else if (w == "mhz") o.hzPerUnit = 1e6;
        else if (w == "ghz") o.hzPerUnit = 1e9;
        else if (w == "s") o.kind = Kind::S;
        else if (w == "y") o.kind = Kind::Y;
        else if (w == "z") o.kind = Kind::Z;
        else if (w == "ri") o.pair = Pair::RI;
        else if (w == "ma") o.pair = Pair::MA;
        else if (w == "db") o.pair = Pair::DB;
        else if (w == "r") {
            if (i + 1 >= words.size() || !Number(words[i + 1], o.ref) || !(o.ref > 0))
                throw Fault{line, "the reference resistance after R is not a number above 0"};
            ++i;
        } else if (w == "h" || w == "g")
            throw Fault{line, "H and G parameters are not read"};
        else
            throw Fault{line, "\"" + ShownText(words[i]) + "\" is not a word of the option line"};
    }
    return o;
}

Complex ValueOf(double a, double b, Pair pair) {
    if (pair == Pair::RI) return {a, b};
    // In DB the first number is 20·log10 of the magnitude, so −6 gives 10^(−0.3) ≈ 0.501. Angles
    // are in degrees for both MA and DB.
    const double mag = pair == Pair::MA ? a : std::pow(10.0, a / 20);
    return {mag * std::cos(b * kDegrees), mag * std::sin(b * kDegrees)};
}

Complex Div(const Complex &a, const Complex &b) {
    return CScale(CMul(a, CConj(b)), 1 / CAbsSq(b));
}

// S from the normalised matrix m (z or y): S = (m − 1)(m + 1)⁻¹ for z,
// (1 − m)(1 + m)⁻¹ for y (the same with the sign of m − 1 turned).
void ToS(SParams &p, Kind kind, std::size_t line) {
    if (kind == Kind::S) return;
    const Complex one{1, 0};
    const Complex a11 = CAdd(p.s11, one), a22 = CAdd(p.s22, one); // m + 1
    const Complex det = CSub(CMul(a11, a22), CMul(p.s12, p.s21));
    // The fields still hold the normalised z or y values here. A determinant of m + 1 that is
    // zero, or NaN (which also fails the > test), leaves no inverse and so no S-matrix.
    if (!(CAbsSq(det) > 0)) throw Fault{line, "the parameters have no S-parameters"};
    // (m + 1)⁻¹ = [a22 −m12; −m21 a11] / det; (m − 1)(m + 1)⁻¹ = 1 − 2(m + 1)⁻¹.
    const Complex i11 = Div(a22, det), i22 = Div(a11, det);
    const Complex i12 = Div(CScale(p.s12, -1), det), i21 = Div(CScale(p.s21, -1), det);
    // Y uses the Z result negated, since 1 − m = −(m − 1): s11 = −(1 − 2·i11) and s12 = 2·i12. i12
    // and i21 were taken before p.s12 and p.s21 are overwritten.
    const double sign = kind == Kind::Z ? 1 : -1;
    p.s11 = CScale(CSub(one, CScale(i11, 2)), sign);
    p.s22 = CScale(CSub(one, CScale(i22, 2)), sign);
    p.s12 = CScale(i12, -2 * sign);
    p.s21 = CScale(i21, -2 * sign);
}

TwoPortData Read(std::string_view text) {
    TwoPortData data;
    std::optional<Options> options;
    std::vector<double> record;
    std::size_t recordLine = 0, lineNo = 0;
    bool noise = false;
    std::size_t pos = 0;
    while (pos < text.size() && !noise) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // CR LF, LF or CR ends a line.
        pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
        if (const auto bang = line.find('!'); bang != std::string_view::npos)
            line = line.substr(0, bang);
        const auto words = Words(line);
        if (words.empty()) continue;
        // Only the first option line counts. One that comes after data is ignored too, because
        // options already holds the defaults by then.
        if (words[0].front() == '#') {
            if (!options) options = ReadOptions(line.substr(line.find('#') + 1), lineNo);
            continue;
        }
        if (words[0].front() == '[') throw Fault{lineNo, "Touchstone version 2 keywords are not read"};
        if (!options) options = Options{};
        for (std::size_t i = 0; i < words.size(); ++i) {
            double v = 0;
            if (!Number(words[i], v))
                throw Fault{lineNo, "\"" + ShownText(words[i]) + "\" is not a number"};
            // The first number of a record is its frequency. At the start of a line, a frequency
            // not above the last stored point opens the noise block and ends the read. Anywhere
            // else in a line, the same value later throws, either as not rising or as a short
            // record.
            if (record.empty()) {
                const double mhz = v * options->hzPerUnit / 1e6;
                if (i == 0 && !data.points.empty() && mhz <= data.points.back().mhz) {
                    noise = true; // the noise parameters begin
                    break;
                }
                if (mhz < 0) throw Fault{lineNo, "the frequency is negative"};
                recordLine = lineNo;
            }
            record.push_back(v);
            // E.g. with the default GHz, a first number 0.0142 gives p.mhz = 0.0142·10⁹/10⁶ =
            // 14.2.
            if (static_cast<int>(record.size()) == kRecordNumbers) {
                SParams p;
                p.mhz = record[0] * options->hzPerUnit / 1e6;
                if (!data.points.empty() && p.mhz <= data.points.back().mhz)
                    throw Fault{recordLine, "the frequency does not rise"};
                p.s11 = ValueOf(record[1], record[2], options->pair);
                p.s21 = ValueOf(record[3], record[4], options->pair);
                p.s12 = ValueOf(record[5], record[6], options->pair);
                p.s22 = ValueOf(record[7], record[8], options->pair);
                ToS(p, options->kind, recordLine);
                // A magnitude of 10300 dB overflows: no figure to compute with.
                for (const Complex *z : {&p.s11, &p.s21, &p.s12, &p.s22})
                    if (!std::isfinite(z->Re) || !std::isfinite(z->Im))
                        throw Fault{recordLine, "a parameter is too large to compute with"};
                data.points.push_back(p);
                record.clear();
            }
        }
    }
    if (!record.empty()) throw Fault{recordLine, "the last frequency has fewer than nine numbers"};
    if (data.points.empty()) throw Fault{0, "no two-port data"};
    data.refOhms = options ? options->ref : 50;
    return data;
}

} // namespace

TwoPortRead ReadTouchstone2(std::string_view bytes, std::string_view name) {
    TwoPortRead out;
    // Drops a leading UTF-8 byte order mark, so that the first word reads as the file's own.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    try {
        out.data = Read(bytes);
    } catch (const Fault &f) {
        out.error = std::string(name) + (f.line ? ", line " + std::to_string(f.line) : "") + ": " +
                    f.what;
    }
    return out;
}

TwoPortRead ReadTouchstone2File(const std::filesystem::path &file) {
    const std::string name = file.filename().string();
    std::error_code ec;
    // The size is checked before the file is opened, so a file above the limit is never read into
    // memory.
    if (!std::filesystem::is_regular_file(file, ec)) return {{}, name + ": no such file"};
    if (std::filesystem::file_size(file, ec) > kMostBytes) return {{}, name + ": the file is too large"};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {{}, name + ": the file cannot be read"};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ReadTouchstone2(bytes.str(), name);
}

std::optional<SParams> SParamsAt(const TwoPortData &data, double mhz) {
    const auto &pts = data.points;
    if (pts.empty() || !std::isfinite(mhz) || mhz < pts.front().mhz || mhz > pts.back().mhz)
        return std::nullopt;
    // lower_bound gives the first point at or above mhz. The range check keeps this from the end,
    // and an exact hit on the first point returns first, so after − 1 is valid below.
    const auto after = std::lower_bound(pts.begin(), pts.end(), mhz,
                                        [](const SParams &p, double f) { return p.mhz < f; });
    if (after->mhz == mhz) return *after;
    const SParams &a = *(after - 1), &b = *after;
    // Points at 10 and 20 MHz and mhz 14 give t = 0.4, so each part is a + 0.4·(b − a).
    const double t = (mhz - a.mhz) / (b.mhz - a.mhz);
    const auto mix = [t](const Complex &x, const Complex &y) {
        return CAdd(x, CScale(CSub(y, x), t));
    };
    return SParams{mhz, mix(a.s11, b.s11), mix(a.s21, b.s21), mix(a.s12, b.s12), mix(a.s22, b.s22)};
}

} // namespace varnok
