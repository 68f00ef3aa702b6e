// The band table: one row of figures per band and measurement.
#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

#include "sweep/chartdraw.h"
#include "sweep/tablelayout.h"

class QPainter;

namespace varnok {

// The band table: header and one row per band. "—" where a band has no
// figure, "none" for a bandwidth whose SWR limit is never reached, "≥" before
// a bandwidth that reaches the end of the sweep.
QStringList BandTableHeader();
QStringList BandTableRow(const SweptBand &band);

// The band table as the pictures show it: BandTableHeader and BandTableRow
// per band and measurement, then, where there is a station, its columns
// (stationcolumns.h) from `station`, one summary per entry of results.Bands().
// A measurement's name, shortened, keeps its M-number and its end.
TextTable BandTableText(const SweepResults &results, const std::vector<StationSummary> *station);

// The smallest type of the table on a page of the PDF or the printer (about
// 6.5 pt on A4), and in a picture, which its viewer can zoom.
inline constexpr double kTablePagePx = 9;
inline constexpr double kTablePicturePx = 6;

// The sheets of the band table on a page of `page` size (logical pixels),
// below its heading: one where the table fits it, else as many as it needs.
std::vector<TableSheet> LayOutBandTablePages(QSizeF page, const SweepResults &results,
                                             const std::vector<StationSummary> *station);
// The band table drawn into `area` under its heading (the description and the
// whole feedline line): as one picture (`sheet` < 0), in type as small as
// kTablePicturePx where it needs it; or as page `sheet` of
// LayOutBandTablePages for the area's size.
void PaintBandTable(QPainter &p, const QRectF &area, const SweepResults &results,
                    const std::vector<StationSummary> *station = nullptr, int sheet = -1);

} // namespace varnok
