// The sweep view's pictures: the SWR against frequency in one panel per band,
// the Smith chart of the same sweep, the station's loss and the band table,
// each drawn by one function with a QPainter into a logical area of any size,
// so that the screen, PNG, SVG, PDF and the printer get the same picture.
// Beside each drawing, its geometry, which the screen uses to find the point
// under the mouse, and the texts that describe a point or a band. One file
// each; chartdraw holds what they share.
#pragma once

#include "sweep/bandtable.h"
#include "sweep/chartdraw.h"
#include "sweep/smithchart.h"
#include "sweep/stationpage.h"
#include "sweep/swrpage.h"
