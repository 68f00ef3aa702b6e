// The reader of Touchstone version 1 one-port files (core/measured.h).
#include "core/measuredread.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "core/textlines.h"

namespace varnok::measuredread {

namespace {

// Quoted in the message for data that comes before any option line.
constexpr std::string_view kOptionExample = "\"# MHz S RI R 50\"";

// The words of an option line after its "#", comment removed.
Options ReadOptionLine(std::string_view text, std::size_t line) {
    Options options;
    // One flag per kind of option, so that each kind may be given only once; a second frequency
    // unit, for example, throws.
    bool unit = false, parameter = false, pair = false, reference = false;
    const auto once = [&](bool &given, std::string_view word, const char *what) {
        if (given)
            throw Fault{line, Quoted(word) + " in the option line: the " + std::string(what) +
                                  " is already given"};
        given = true;
    };
    std::string_view word;
    // Words may come in any order; "R" also takes the word after it as its value.
    while (NextWord(text, word)) {
        if (UnitOf(word, options.unit)) {
            once(unit, word, "frequency unit");
        } else if (Is(word, "s") || Is(word, "y") || Is(word, "z")) {
            once(parameter, word, "parameter");
            options.parameter = Is(word, "s")   ? Parameter::S
                                : Is(word, "y") ? Parameter::Y
                                                : Parameter::Z;
        } else if (Is(word, "g") || Is(word, "h")) {
            throw Fault{line,
                        Quoted(word) + " parameters cannot be read, only S, Y or Z of a one-port"};
        } else if (Is(word, "ri") || Is(word, "ma") || Is(word, "db")) {
            once(pair, word, "format");
            options.pair = Is(word, "ri") ? Pair::RI : Is(word, "ma") ? Pair::MA : Pair::DB;
        } else if (Is(word, "r")) {
            once(reference, word, "reference resistance");
            std::string_view value;
            if (!NextWord(text, value))
                throw Fault{line, "\"R\" in the option line is not followed by the reference "
                                  "resistance"};
            options.reference = Number(value, line, " after \"R\" in the option line");
            // Written as !(x > 0), which rejects 0, negatives and NaN.
            if (!(options.reference > 0))
                throw Fault{line, "the reference resistance " + Quoted(value) + " is not above 0"};
        } else {
            throw Fault{line, "unknown word " + Quoted(word) + " in the option line"};
        }
    }
    // Options whose word never appears keep the values Options starts with.
    return options;
}

// The pair (a, b) of a data line as a complex number: a + jb (RI), a∠b° (MA),
// 10^(a/20)∠b° (DB).
Complex ValueOf(double a, double b, Pair pair) {
    // DB leaves the switch and is handled by the return below. MA (2, 90) gives 2·Cis(90), which
    // is (0, 2); DB (-6.0206, 0) gives a magnitude of about 0.5.
    switch (pair) {
    case Pair::RI:
        return {a, b};
    case Pair::MA:
        return a * Cis(b);
    case Pair::DB:
        break;
    }
    return std::pow(10.0, a / 20.0) * Cis(b);
}

} // namespace

Complex Cis(double degrees) {
    // fmod keeps the sign of the angle, so -90 becomes 270.
    double turn = std::fmod(degrees, 360.0); // exact
    if (turn < 0) turn += 360.0;
    // Choosing the nearest multiple of 90 keeps rest within ±45°. A right angle comes out exact:
    // 90 gives quarter 1 and rest 0, so the result is (-0, 1).
    const double quarter = std::nearbyint(turn / 90.0); // 0 to 4
    // |rest| <= 45°; turn − 90·quarter is exact (Sterbenz).
    const double rest = (turn - 90.0 * quarter) * (std::numbers::pi / 180.0);
    const double c = std::cos(rest), s = std::sin(rest);
    // An angle just below 360 rounds quarter up to 4, which % 4 maps back to 0: 359.9 becomes
    // quarter 0 with a rest of -0.1°.
    switch (static_cast<int>(quarter) % 4) {
    case 1:
        return {-s, c};
    case 2:
        return {-c, -s};
    case 3:
        return {s, -c};
    default:
        return {c, s};
    }
}

Complex ImpedanceOf(Complex value, const Options &options, std::size_t line) {
    const double r = options.reference;
    Complex z;
    switch (options.parameter) {
    case Parameter::S:
        // z = R(1+S)/(1−S), so S = 0 gives R and S = -1 gives 0, a short circuit. S = 1 would
        // divide by zero.
        if (value == Complex(1, 0))
            throw Fault{line, "S = 1 (an open circuit) has no finite impedance"};
        z = r * (1.0 + value) / (1.0 - value);
        break;
    case Parameter::Y:
        if (value == Complex(0, 0))
            throw Fault{line, "Y = 0 (an open circuit) has no finite impedance"};
        // With R 50, Y 0.5 gives z 100.
        z = r / value;
        break;
    case Parameter::Z:
        // Z is scaled by the reference: Z 1 with R 50 gives 50.
        z = r * value;
        break;
    }
    // Catches a result that overflows, as when S lies very close to 1.
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        throw Fault{line, "no finite impedance results from these values"};
    return z;
}

std::vector<MeasuredPoint> ReadTouchstone(std::string_view text) {
    Collected collected(text);
    std::optional<Options> options;
    TextLines lines(text);
    while (lines.Next()) {
        const std::size_t line = lines.Number();
        std::string_view rest = TrimLeft(lines.Text());
        // The comment from '!' onward is cut off before the blank test, so a line holding only a
        // comment is skipped.
        rest = rest.substr(0, rest.find('!'));
        if (Trim(rest).empty()) continue;
        // rest is not empty here, since blank lines were skipped, and after TrimLeft its first
        // character is the first one that is not blank.
        if (rest.front() == '#') {
            // Only the first option line counts; the format ignores later ones.
            if (!options) options = ReadOptionLine(rest.substr(1), line);
            continue;
        }
        if (rest.front() == '[') {
            // "[Number of Ports]" whole; without its "]", the first word.
            const std::size_t close = rest.find(']');
            // When there is no ']', close + 1 wraps to 0 and keyword starts empty, so NextWord
            // fills it with the first word: "[Version 2.0" gives "[Version".
            std::string_view keyword = rest.substr(0, close + 1);
            if (close == std::string_view::npos) NextWord(rest, keyword);
            throw Fault{line, "Touchstone version 2 keyword " + Quoted(keyword) +
                                  ": only version 1 files can be read"};
        }
        if (!options)
            throw Fault{line, "data before the option line (such as " +
                                  std::string(kOptionExample) + ")"};

        double values[3] = {};
        std::string_view word, frequency;
        std::size_t count = 0;
        // Every word goes through Number, and counting continues past three so that the message
        // reports the real count.
        while (NextWord(rest, word)) {
            const double value = Number(word, line);
            if (count < 3) values[count] = value;
            if (count == 0) frequency = word;
            ++count;
        }
        // "100 0.5 0 0" gives "4 numbers where a one-port data line has 3 ...".
        if (count != 3)
            throw Fault{line, std::to_string(count) + (count == 1 ? " number" : " numbers") +
                                  " where a one-port data line has 3 (frequency and two values)"};
        // The frequency's own word is passed along with its value.
        const double mhz = Frequency(values[0], options->unit, frequency, line);
        const Complex z = ImpedanceOf(ValueOf(values[1], values[2], options->pair), *options, line);
        // Each point goes in with its line number; the collection is consumed by
        // std::move(collected).Sorted() at the end.
        collected.Add({mhz, z.real(), z.imag()}, line);
    }
    return std::move(collected).Sorted();
}

// True when the text after '#' is empty, or its first word is an option word or a unit, or that
// word starts with '!'. "# MHz" is true and "#include" is false.
bool OptionLineStart(std::string_view rest) {
    std::string_view word;
    if (!NextWord(rest, word)) return true;
    Unit unit = Unit::None;
    for (std::string_view option : {"s", "y", "z", "g", "h", "ri", "ma", "db", "r"})
        if (Is(word, option)) return true;
    return UnitOf(word, unit) || word.front() == '!';
}

} // namespace varnok::measuredread
