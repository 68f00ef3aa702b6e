#include "linemath/sweepcsv.h"

#include "core/figuretext.h"
#include "core/numtext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace varnok {

const char *const kSweepCsvHeader =
    "band,f (MHz),load R (ohm),load X (ohm),input R (ohm),input X (ohm),SWR tx,SWR ant,"
    "matched loss (dB),total loss (dB),P load (W),Vmax RMS (V),Vmax from load (ft),"
    "Imax RMS (A),Imax from load (ft),note";

std::string SweepCsvHeader(LengthUnit unit) {
    std::string header = kSweepCsvHeader;
    if (unit == LengthUnit::Feet) return header;
    for (std::size_t at; (at = header.find("(ft)")) != std::string::npos;)
        header.replace(at, 4, "(m)");
    return header;
}

namespace {

// How figures are written: digits as CsvStyle::digits.
struct Format {
    int digits = 0;
};

// `v` appended in its shortest round-trip form, or to `digits` significant
// digits (trailing zeros dropped), locale-independent (SignificantFigure).
void Number(std::string &out, double v, int digits = 0) {
    out += SignificantFigure(v, digits);
}

// A frequency to the hertz: six decimals of MHz, trailing zeros dropped.
void Mhz(std::string &out, double v, int digits) {
    if (digits == 0 || !(std::fabs(v) < 1e9)) {
        Number(out, v, digits);
        return;
    }
    out += FixedFigure(v, 6, true);
}

void Field(std::string &out, double v, const Format &f) {
    out += ',';
    Number(out, v, f.digits);
}

void Field(std::string &out, const std::optional<double> &v, const Format &f) {
    out += ',';
    if (v) Number(out, *v, f.digits);
}

// `text` in double quotes, a quote inside doubled.
void Quoted(std::string &out, const char *text) {
    out += '"';
    for (const char *c = text; *c; ++c) {
        if (*c == '"') out += '"';
        out += *c;
    }
    out += '"';
}

} // namespace

std::string SweepCsv(std::span<const CsvBand> bands, LengthUnit unit) {
    CsvStyle style;
    style.unit = unit;
    return SweepCsv(bands, style);
}

std::string CsvNoteLines(const CsvStyle &style) {
    std::string out;
    for (const std::string &note : style.notes) {
        out += "# ";
        for (const char c : note)
            out += c == '\r' || c == '\n' ? ' ' : c;
        out += "\r\n";
    }
    return out;
}

namespace {

// A figure for a note: six significant digits, so that a length converted to
// metres reads 20, not 20.00000064.
std::string NoteFigure(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return BoxForm(std::strtod(buf, nullptr));
}

} // namespace

std::string LossNote(const ExactFeedline &line, LengthUnit unit) {
    if (line.table) return "loss from the table: " + line.table->name;
    if (line.lossDb100 == 0) return "no loss (DB/100 is 0)";
    return "loss " + NoteFigure(ToUnit(line.lossDb100, Measure::LossPer100, unit)) + " dB/100 " +
           UnitSymbol(unit) + " at " + BoxForm(line.lossMhz) +
           " MHz as typed, scaled with the square root of frequency";
}

std::string FeedlineNote(const ExactFeedline &l, double sourceOhms, double watts, LengthUnit unit,
                         bool withLength) {
    std::string text = "Feedline: ";
    if (l.table) text += l.table->name + " (";
    text += "ZR " + BoxForm(l.r0) + " ohm, VF " + BoxForm(l.vf);
    if (l.table) text += ")";
    if (withLength)
        text += ", " + NoteFigure(ToUnit(l.lengthFeet, Measure::Length, unit)) + " " + UnitSymbol(unit);
    text += ", " + LossNote(l, unit) + "; source " + BoxForm(sourceOhms) + " ohm, " +
            BoxForm(watts) + " W";
    return text;
}

std::string SweepCsv(std::span<const CsvBand> bands, const CsvStyle &style) {
    const Format f{style.digits};
    const LengthUnit unit = style.unit;
    const auto distance = [unit](double feet) { return ToUnit(feet, Measure::Length, unit); };
    std::string out = CsvNoteLines(style);
    out += SweepCsvHeader(unit);
    out += "\r\n";
    for (const CsvBand &b : bands) {
        for (const ExactPoint &p : b.points) {
            if (b.label.empty())
                Number(out, b.band);
            else
                Quoted(out, b.label.c_str());
            out += ',';
            Mhz(out, p.mhz, f.digits);
            Field(out, p.load.Re, f);
            Field(out, p.load.Im, f);
            if (p.Ok()) {
                Field(out, p.zin.Re, f);
                Field(out, p.zin.Im, f);
                Field(out, p.swrTx, f);
                Field(out, p.swrAnt, f);
                Field(out, p.matchedLossDb, f);
                Field(out, p.totalLossDb, f);
                Field(out, p.wattsLoad, f);
                Field(out, p.volts.rms, f);
                Field(out, distance(p.volts.feetFromLoad), f);
                Field(out, p.amps.rms, f);
                Field(out, distance(p.amps.feetFromLoad), f);
                out += ',';
            } else {
                out += ",,,,,,,,,,,,";
                Quoted(out, p.why);
            }
            out += "\r\n";
        }
    }
    return out;
}

} // namespace varnok
