// The SWR chart: grid, band sweep, plot commands and click readout.
#include <QLabel>
#include <QLineEdit>

#include <cmath>

#include "app/numtext.h"
#include "app/varnok.h"
#include "chart/chartbox.h"
#include "linemath/feedline.h"

using namespace varnok;

// Thirteen horizontal lines at SWR 1..10, 10, 20, 30 (y = 15 − 4.343·ln SWR)
// and ten vertical lines at x = 1..10, drawn over what the chart shows.
void VARNOK::DrawGrid() {
    std::vector<QLineF> lines;
    for (int i = 1; i <= 13; ++i) {
        const double v = i <= 10 ? i : 10.0 * (i - 10);
        const double y = 15 - kChartDb * std::log(v);
        g_.GridY[i] = y;
        lines.emplace_back(0, y, 10, y);
    }
    for (int i = 1; i <= 10; ++i) lines.emplace_back(i, 0, i, 15);
    Picture1->DrawLines(lines, Picture1->Foreground());
}

QLabel *VARNOK::BandLabel(int band) const {
    QLabel *const labels[] = {Label35, Label37, Label38, Label39, Label40,
                              Label41, Label42, Label43, Label44, Label45};
    return band >= 1 && band <= 10 ? labels[band - 1] : nullptr;
}

void VARNOK::Command2_Click() {
    Command([this] {
        Picture1->Clear();
        DrawGrid();
    });
}

void VARNOK::ColorStep() {}
void VARNOK::PLOT(int) {}
void VARNOK::Command1_Click() {}
void VARNOK::Command3_Click() {}
void VARNOK::Picture1_MouseDown(int, int, float, float) {}
