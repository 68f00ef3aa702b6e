// The project state: the band table, the feedline cells, the description and
// the current file name, plus the sweep point arrays of the chart. One object,
// owned by the main window and handed to whoever needs it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace varnok {

// A state cell: empty, a text as typed, or a number stored by a computation or
// read from a data file. The kind decides how the cell shows in a box and how
// a data file writes it.
class StateValue {
  public:
    StateValue() = default;
    static StateValue Text(std::string text) { return StateValue(std::move(text)); }
    static StateValue Number(double number) { return StateValue(number); }

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsText() const { return std::holds_alternative<std::string>(value_); }
    bool IsNumber() const { return std::holds_alternative<double>(value_); }
    const std::string &AsText() const { return std::get<std::string>(value_); }

    std::string BoxText() const;  // "" / the text / the box form of the number
    std::string FileText() const; // "" / the text / the file form of the number
    double ToNumber() const;      // 0 / the text read as a number / the number

    bool operator==(const StateValue &) const = default;

  private:
    explicit StateValue(std::string text) : value_(std::move(text)) {}
    explicit StateValue(double number) : value_(number) {}
    std::variant<std::monostate, std::string, double> value_;
};

inline constexpr int kBandSlots = 12; // 0: single-band plot, 1..10: bands, 11: spare
inline constexpr int kFirstBand = 1;
inline constexpr int kLastBand = 10;
inline constexpr int kPointSlots = 12; // 0..10: sweep points, 11: the calculator's point

using BandColumn = std::array<StateValue, kBandSlots>;
using PointArray = std::array<double, kPointSlots>;

struct Global {
    // Band table, one column per band entry box.
    BandColumn BandFrq, BandFrqEnd, BandLdR, BandLdX, BandLdREnd, BandLdXEnd;

    // Feedline and the other cells that a data file stores.
    StateValue FeedZ0, FeedLength, FeedVF, FeedLoss, FeedLossFrq, PlotColor, CurBand;
    StateValue DescText;

    std::string DataFile = "Last.dat"; // current data file, without a directory
    int BandLoading = 0;               // 1 while FillBandBoxes switches the band boxes

    // Sweep point arrays.
    PointArray PtFrq{}, PtLamda{}, PtLdR{}, PtLdX{}, PtZinR{}, PtZinX{}, PtSWR{};

    // y of the horizontal grid lines of the chart, entries 1..13.
    std::array<double, 16> GridY{};

    bool operator==(const Global &) const = default;
};

// The band columns in data-file order: start frequency, R and X at the start,
// end frequency, R and X at the end.
inline constexpr std::array<BandColumn Global::*, 6> kFileBandColumns = {
    &Global::BandFrq,    &Global::BandLdR,    &Global::BandLdX,
    &Global::BandFrqEnd, &Global::BandLdREnd, &Global::BandLdXEnd};

// The cells of the last data-file line, in file order.
inline constexpr std::array<StateValue Global::*, 7> kFeedlineCells = {
    &Global::FeedZ0,      &Global::FeedLength, &Global::FeedVF, &Global::FeedLoss,
    &Global::FeedLossFrq, &Global::PlotColor,  &Global::CurBand};

struct Rgb {
    std::uint8_t r, g, b;
};

// The sixteen curve colours, numbered 0 to 15.
inline constexpr std::array<Rgb, 16> kPalette = {{{0, 0, 0},
                                                  {0, 0, 128},
                                                  {0, 128, 0},
                                                  {0, 128, 128},
                                                  {128, 0, 0},
                                                  {128, 0, 128},
                                                  {128, 128, 0},
                                                  {192, 192, 192},
                                                  {128, 128, 128},
                                                  {0, 0, 255},
                                                  {0, 255, 0},
                                                  {0, 255, 255},
                                                  {255, 0, 0},
                                                  {255, 0, 255},
                                                  {255, 255, 0},
                                                  {255, 255, 255}}};

// Palette colour of a colour number: rounded to the even neighbour; numbers
// below 0 give black, numbers above 15 bright white.
Rgb PaletteColor(double number);

} // namespace varnok
