#include "linemath/sweepcsv.h"

#include <array>
#include <charconv>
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

// `v` appended in its shortest round-trip form, locale-independent.
void Number(std::string &out, double v) {
    if (v == 0) v = 0; // no "-0"
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    out.append(buf.data(), res.ptr);
}

void Field(std::string &out, double v) {
    out += ',';
    Number(out, v);
}

void Field(std::string &out, const std::optional<double> &v) {
    out += ',';
    if (v) Number(out, *v);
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
    const auto distance = [unit](double feet) { return ToUnit(feet, Measure::Length, unit); };
    std::string out = SweepCsvHeader(unit);
    out += "\r\n";
    for (const CsvBand &b : bands) {
        for (const ExactPoint &p : b.points) {
            if (b.label.empty())
                Number(out, b.band);
            else
                Quoted(out, b.label.c_str());
            Field(out, p.mhz);
            Field(out, p.load.Re);
            Field(out, p.load.Im);
            if (p.Ok()) {
                Field(out, p.zin.Re);
                Field(out, p.zin.Im);
                Field(out, p.swrTx);
                Field(out, p.swrAnt);
                Field(out, p.matchedLossDb);
                Field(out, p.totalLossDb);
                Field(out, p.wattsLoad);
                Field(out, p.volts.rms);
                Field(out, distance(p.volts.feetFromLoad));
                Field(out, p.amps.rms);
                Field(out, distance(p.amps.feetFromLoad));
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
