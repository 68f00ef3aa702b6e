// The reader of CSV exports of measured sweeps, in every layout core/measured.h
// lists: the heading's columns found by their words, the separators and the
// decimal comma, and the pair of columns that gives the impedance.
#include "core/measuredread.h"

#include <cmath>
#include <optional>
#include <utility>

#include "core/textlines.h"

namespace varnok::measuredread {

namespace {

constexpr std::string_view kHeadingExample = "\"Freq(MHz),R,X\"";

enum class Split { Ok, OpenQuote, AfterQuote };

// The fields of `line` between the separators `sep`, blanks around them and
// double quotes around a quoted field removed (inside a quoted field, a
// separator is text and "" stands for one quote). `fields` is reused.
Split SplitFields(std::string_view line, char sep, std::vector<std::string_view> &fields) {
    fields.clear();
    const auto blank = [sep](char c) { return c != sep && IsBlank(c); };
    std::size_t k = 0;
    for (;;) {
        while (k < line.size() && blank(line[k]))
            ++k;
        if (k < line.size() && line[k] == '"') {
            std::size_t close = k + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos) return Split::OpenQuote;
                if (close + 1 < line.size() && line[close + 1] == '"') {
                    close += 2;
                    continue;
                }
                break;
            }
            fields.push_back(Trim(line.substr(k + 1, close - k - 1)));
            k = close + 1;
            while (k < line.size() && blank(line[k]))
                ++k;
            if (k < line.size() && line[k] != sep) return Split::AfterQuote;
        } else {
            const std::size_t end = std::min(line.find(sep, k), line.size());
            fields.push_back(Trim(line.substr(k, end - k)));
            k = end;
        }
        if (k >= line.size()) return Split::Ok;
        ++k; // past the separator
    }
}

void SplitOrFault(std::string_view line, char sep, std::vector<std::string_view> &fields,
                  std::size_t number) {
    switch (SplitFields(line, sep, fields)) {
    case Split::Ok:
        return;
    case Split::OpenQuote:
        throw Fault{number, "a double quote (\") is not closed"};
    case Split::AfterQuote:
        break;
    }
    throw Fault{number, "text after the closing double quote of a field"};
}

// The separator of a line: ";" when it holds one outside double quotes,
// else ",", else a tab; 0 when it holds none of them.
char SeparatorOf(std::string_view heading) {
    bool quoted = false, comma = false, tab = false;
    for (char c : heading) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == ';') return ';';
        comma = comma || c == ',';
        tab = tab || c == '\t';
    }
    return comma ? ',' : tab ? '\t' : 0;
}

// Where the separator is ";" or a tab, a comma in a number is its decimal
// point, as spreadsheets write in locales that use one.
bool DecimalComma(char sep) {
    return sep == ';' || sep == '\t';
}

// A field as a number, one decimal comma read as the point where the
// separator allows it ("14,2" is 14.2 then; "1,234.5" never is). `scratch`
// is reused for the rewritten text.
NumberRead ReadField(std::string_view field, char sep, std::string &scratch, double &value) {
    if (DecimalComma(sep) && std::count(field.begin(), field.end(), ',') == 1 &&
        field.find('.') == std::string_view::npos) {
        scratch.assign(field);
        scratch[scratch.find(',')] = '.';
        return ReadDecimal(scratch, value);
    }
    return ReadDecimal(field, value);
}

// The runs of ASCII letters of `text`, one after the other.
bool NextLetters(std::string_view &rest, std::string_view &word) {
    std::size_t k = 0;
    while (k < rest.size() && !IsLetter(rest[k]))
        ++k;
    if (k == rest.size()) return false;
    std::size_t end = k;
    while (end < rest.size() && IsLetter(rest[end]))
        ++end;
    word = rest.substr(k, end - k);
    rest.remove_prefix(end);
    return true;
}

// What a column holds. R and X are the impedance itself; the others give it
// in pairs: the reflection coefficient S11 as real and imaginary part, |Z|
// and its phase, or |S11| (linear, in dB, or as return loss) and its phase.
enum class Column {
    Other,
    Frequency,
    R,
    X,
    SReal,
    SImag,
    ZMagnitude,
    ZPhase,
    SMagnitude,
    SDb,
    ReturnLoss,
    SPhase,
    Count
};
constexpr auto kColumnKinds = static_cast<std::size_t>(Column::Count);

const char *ColumnName(Column column) {
    switch (column) {
    case Column::Frequency:
        return "frequency";
    case Column::R:
        return "R";
    case Column::X:
        return "X";
    case Column::SReal:
        return "real part";
    case Column::SImag:
        return "imaginary part";
    case Column::ZMagnitude:
        return "|Z|";
    case Column::ZPhase:
        return "phase of Z";
    case Column::SMagnitude:
        return "magnitude";
    case Column::SDb:
        return "magnitude (dB)";
    case Column::ReturnLoss:
        return "return loss";
    case Column::SPhase:
        return "phase";
    case Column::Other:
    case Column::Count:
        break;
    }
    return "other";
}

// The pairs that give the impedance, in the order they are preferred when a
// file has several (an export with R, X, |Z| and phase is read by R and X).
constexpr std::pair<Column, Column> kImpedancePairs[] = {
    {Column::R, Column::X},
    {Column::SReal, Column::SImag},
    {Column::ZMagnitude, Column::ZPhase},
    {Column::ReturnLoss, Column::SPhase},
    {Column::SDb, Column::SPhase},
    {Column::SMagnitude, Column::SPhase},
};

struct Heading {
    std::size_t fields = 0;
    std::size_t frequency = 0; // column index of the frequency
    std::size_t a = 0, b = 0;  // column indices of the impedance pair
    Column first = Column::R, second = Column::X;
    Unit unit = Unit::MHz;
    bool unitGiven = false;  // the heading names the frequency's unit
    bool headerless = false; // frequency (MHz), R and X without a heading
};

// Frequencies without a unit from this figure up are in Hz: no analyser
// sweeps 100 GHz, and exports that leave the unit out ("Frequency") write Hz.
constexpr double kHzWithoutUnit = 1e5;

// What a heading field names. The frequency, R and X are named by the first
// word ("Freq", "MHz", "Rs", "zreal", ...), and then only words that column
// may carry (a unit, "in", "ohm") may follow. The other columns are named by
// the words they hold: "S11_Real", "Re(Z)", "|Z|", "Theta", "Return
// Loss(dB)", "Phase(deg)"; a field none of this fits is another column.
Column ColumnOf(std::string_view field, Unit &unit, std::size_t line) {
    std::string_view rest = field, word;
    if (!NextLetters(rest, word)) return Column::Other;
    Column column = Column::Other;
    bool unitGiven = false;
    if (Is(word, "f") || Is(word, "freq") || Is(word, "frequency")) {
        column = Column::Frequency;
    } else if (UnitOf(word, unit)) {
        column = Column::Frequency;
        unitGiven = true;
    } else if (Is(word, "r") || Is(word, "rs") || Is(word, "resistance") || Is(word, "zreal")) {
        column = Column::R;
    } else if (Is(word, "x") || Is(word, "xs") || Is(word, "jx") || Is(word, "reactance") ||
               Is(word, "zimag")) {
        column = Column::X;
    }
    if (column != Column::Other) {
        while (NextLetters(rest, word)) {
            if (Is(word, "in")) continue;
            if (column == Column::Frequency && !unitGiven && UnitOf(word, unit)) {
                unitGiven = true;
                continue;
            }
            if (column != Column::Frequency && (Is(word, "ohm") || Is(word, "ohms"))) continue;
            throw Fault{line, "unknown word " + Quoted(word) + " in the heading " + Quoted(field)};
        }
        return column;
    }

    bool z = false, re = false, im = false, mag = false, db = false, loss = false, phase = false,
         theta = false, words = false, others = false;
    rest = field;
    while (NextLetters(rest, word)) {
        words = true;
        if (Is(word, "z") || Is(word, "impedance"))
            z = true;
        else if (Is(word, "zmag"))
            z = mag = true;
        else if (Is(word, "zphase"))
            z = phase = true;
        else if (Is(word, "re") || Is(word, "real"))
            re = true;
        else if (Is(word, "im") || Is(word, "imag") || Is(word, "imaginary"))
            im = true;
        else if (Is(word, "mag") || Is(word, "magnitude") || Is(word, "abs"))
            mag = true;
        else if (Is(word, "db") || Is(word, "logmag"))
            db = true;
        else if (Is(word, "loss"))
            loss = true;
        else if (Is(word, "phase") || Is(word, "angle") || Is(word, "ang") || Is(word, "arg"))
            phase = true;
        else if (Is(word, "theta"))
            theta = true;
        else if (!Is(word, "s") && !Is(word, "return") && !Is(word, "deg") &&
                 !Is(word, "degrees") && !Is(word, "ohm") && !Is(word, "ohms"))
            others = true;
    }
    if (!words || (re && im)) return Column::Other;
    if (theta) return z || !(re || im || mag || db || loss) ? Column::ZPhase : Column::Other;
    if (z) {
        if (re) return Column::R;
        if (im) return Column::X;
        if (phase) return Column::ZPhase;
        if (!others && !db && !loss) return Column::ZMagnitude; // "|Z|", "Z (ohm)", "zmag"
        return Column::Other;
    }
    if (others) return Column::Other; // "Trace_Real" is named by its last word below
    if (re) return Column::SReal;
    if (im) return Column::SImag;
    if (loss) return Column::ReturnLoss;
    if (db) return phase ? Column::Other : Column::SDb;
    if (mag) return Column::SMagnitude;
    if (phase) return Column::SPhase;
    return Column::Other;
}

// A column named after a trace, as "Trace1_Real" or "S11 Imaginary": the
// last word says what it holds when the earlier ones name no other kind.
Column TraceColumnOf(std::string_view field) {
    std::string_view rest = field, word, last;
    while (NextLetters(rest, word))
        last = word;
    if (Is(last, "real") || Is(last, "re")) return Column::SReal;
    if (Is(last, "imaginary") || Is(last, "imag") || Is(last, "im")) return Column::SImag;
    return Column::Other;
}

Heading ReadHeading(std::string_view text, std::size_t line, char sep,
                    std::vector<std::string_view> &fields) {
    SplitOrFault(text, sep, fields, line);
    Heading heading;
    heading.fields = fields.size();
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t at[kColumnKinds], again[kColumnKinds];
    std::fill(std::begin(at), std::end(at), kNone);
    std::fill(std::begin(again), std::end(again), kNone);
    Unit frequencyUnit = Unit::None;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        Unit unit = Unit::None;
        Column column = ColumnOf(fields[k], unit, line);
        if (column == Column::Other) column = TraceColumnOf(fields[k]);
        if (column == Column::Other) continue;
        const auto c = static_cast<std::size_t>(column);
        if (at[c] == kNone) {
            at[c] = k;
            if (column == Column::Frequency) frequencyUnit = unit;
        } else if (again[c] == kNone) {
            again[c] = k;
        }
    }
    // Two columns of one kind are a fault where that kind is read.
    const auto use = [&](Column column) {
        const auto c = static_cast<std::size_t>(column);
        if (again[c] != kNone)
            throw Fault{line, "two " + std::string(ColumnName(column)) +
                                  " columns in the heading (" + std::to_string(at[c] + 1) +
                                  " and " + std::to_string(again[c] + 1) + ")"};
        return at[c];
    };
    const auto found = [&](Column column) { return at[static_cast<std::size_t>(column)] != kNone; };
    const std::string example = " (such as " + std::string(kHeadingExample) + ")";
    if (!found(Column::Frequency))
        throw Fault{line, "the heading names no frequency column" + example};
    heading.frequency = use(Column::Frequency);
    heading.unitGiven = frequencyUnit != Unit::None;
    heading.unit = heading.unitGiven ? frequencyUnit : Unit::MHz;
    for (const auto &[a, b] : kImpedancePairs) {
        if (!found(a) || !found(b)) continue;
        heading.first = a;
        heading.second = b;
        heading.a = use(a);
        heading.b = use(b);
        return heading;
    }
    if (found(Column::R) || found(Column::X))
        throw Fault{line, "the heading names no " + std::string(found(Column::R) ? "X" : "R") +
                              " column" + example};
    throw Fault{line, "the heading names no R and X columns, nor the real and imaginary part or "
                      "magnitude and phase of S11 or Z" +
                          example};
}

// The impedance of a data line from the pair of columns the heading chose;
// S11 is taken against 50 ohms, as the analysers that write it measure.
Complex CsvImpedance(Column first, double a, double b, std::size_t line) {
    Options s;
    s.parameter = Parameter::S;
    switch (first) {
    case Column::R:
        return {a, b};
    case Column::SReal:
        return ImpedanceOf({a, b}, s, line);
    case Column::ZMagnitude: {
        const Complex z = a * Cis(b);
        if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
            throw Fault{line, "no finite impedance results from these values"};
        return z;
    }
    case Column::ReturnLoss: // |S11| = 10^(−RL/20), written with either sign
        return ImpedanceOf(std::pow(10.0, -std::abs(a) / 20.0) * Cis(b), s, line);
    case Column::SDb:
        return ImpedanceOf(std::pow(10.0, a / 20.0) * Cis(b), s, line);
    default:
        break;
    }
    return ImpedanceOf(a * Cis(b), s, line);
}

// A line of numbers only, as an analyser's serial dump writes them.
bool AllNumbers(const std::vector<std::string_view> &fields, char sep, std::string &scratch) {
    double value = 0;
    return std::all_of(fields.begin(), fields.end(), [&](std::string_view field) {
        return ReadField(field, sep, scratch, value) == NumberRead::Ok;
    });
}

} // namespace

std::vector<MeasuredPoint> ReadCsv(std::string_view text) {
    Collected collected(text);
    std::vector<std::string_view> fields;
    std::optional<Heading> heading;
    std::string scratch;
    char sep = 0, dataSep = 0;
    TextLines lines(text);
    while (lines.Next()) {
        const std::size_t line = lines.Number();
        std::string_view row = Trim(lines.Text());
        if (row.empty() || row.front() == '!') continue;
        if (!heading) {
            // "#Frequency(MHz);R;X": a heading may stand behind "#".
            while (!row.empty() && row.front() == '#')
                row = TrimLeft(row.substr(1));
            if (row.empty()) continue;
            if (std::count(row.begin(), row.end(), '"') % 2 != 0)
                throw Fault{line, "a double quote (\") is not closed"};
            sep = SeparatorOf(row);
            if (sep == 0)
                throw Fault{line, "the heading must separate its columns by \",\" or \";\" "
                                  "(such as " +
                                      std::string(kHeadingExample) + ")"};
            SplitOrFault(row, sep, fields, line);
            if (!AllNumbers(fields, sep, scratch)) {
                heading = ReadHeading(row, line, sep, fields);
                continue;
            }
            if (fields.size() != 3)
                throw Fault{line, std::to_string(fields.size()) +
                                      " numbers and no heading: without a heading, each line "
                                      "must hold the frequency in MHz, R and X"};
            heading = Heading{};
            heading->fields = 3;
            heading->a = 1;
            heading->b = 2;
            heading->headerless = true;
        } else if (row.front() == '#') {
            continue; // a comment after the heading
        }
        // The data may use another separator than the heading ("#Freq;R;X"
        // above "14.2,50,-10"): that of the first data line, when it does not
        // hold the heading's.
        if (dataSep == 0) {
            dataSep = sep;
            if (SeparatorOf(row) != sep && SeparatorOf(row) != 0 &&
                row.find(sep) == std::string_view::npos)
                dataSep = SeparatorOf(row);
        }
        SplitOrFault(row, dataSep, fields, line);
        if (fields.size() != heading->fields)
            throw Fault{line, std::to_string(fields.size()) +
                                  (fields.size() == 1 ? " field" : " fields") + " where the " +
                                  (heading->headerless ? "first line" : "heading") + " has " +
                                  std::to_string(heading->fields)};
        const auto value = [&](std::size_t column, Column kind) {
            const std::string_view field = fields[column];
            // The column in a message, built only for one.
            const auto where = [kind] {
                return " in the " + std::string(ColumnName(kind)) + " column";
            };
            if (field.empty()) throw Fault{line, "no value" + where()};
            double v = 0;
            switch (ReadField(field, dataSep, scratch, v)) {
            case NumberRead::Ok:
                return v;
            case NumberRead::NotNumber:
                throw Fault{line, Quoted(field) + where() + " is not a number"};
            case NumberRead::NotFinite:
                break;
            }
            throw Fault{line, Quoted(field) + where() + " is not a finite number"};
        };
        const double f = value(heading->frequency, Column::Frequency);
        const double a = value(heading->a, heading->first);
        const double b = value(heading->b, heading->second);
        const Complex z = CsvImpedance(heading->first, a, b, line);
        collected.Add(
            {Frequency(f, heading->unit, fields[heading->frequency], line), z.real(), z.imag()},
            line);
    }
    if (!heading) throw Fault{0, "no data points"};
    if (!heading->unitGiven && !heading->headerless && collected.Highest() >= kHzWithoutUnit)
        collected.Divide(1e6);
    return std::move(collected).Sorted();
}

} // namespace varnok::measuredread
