#include "linemath/sweepcsv.h"

#include "core/figuretext.h"

#include <cmath>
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
