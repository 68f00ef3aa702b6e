// The sweep view's exports: a page as PNG or SVG, every page as PDF or on
// the printer, the fine sweep of every band as CSV, and the menu entries that
// ask for the file first.
#include "sweep/sweepview.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "linemath/sweepcsv.h"
#include "sweep/bandtable.h"
#include "sweep/chaincolumns.h"
#include "sweep/stationcolumns.h"
#include "sweep/sweepchart.h"

namespace varnok {

// Joins the page kind, the description when there is one, and the feedline note with " - ", e.g.
// "Smith chart - <description> - <note>".
QString SweepView::PictureTitle(Page page) const {
    const char *what = page == Page::Swr       ? "SWR against frequency"
                       : page == Page::Smith   ? "Smith chart"
                       : page == Page::Station ? "Tuner and line loss"
                                               : "Band table";
    const std::string &d = results_.Inputs().description;
    return QString::fromUtf8(what) + (d.empty() ? QString() : " - " + QString::fromStdString(d)) +
           " - " + QString::fromStdString(FeedlineNote(results_.Inputs()));
}

std::vector<PaintPicture> SweepView::AllPages() const {
    // Brings the station figures up to date first, since the band table's pagination and painting
    // read stationSummaries_. The returned callbacks capture `this` and are usable only while the
    // view exists.
    EnsureStation();
    std::vector<PaintPicture> pages;
    // The charts with every text whole.
    for (Page page : {Page::Swr, Page::Smith, Page::Station})
        pages.push_back([this, page](QPainter &p, const QRectF &area) {
            // A copy of the chart's content is changed, so the chart on screen keeps its own text
            // handling.
            ChartContent content = Chart(page)->Content();
            content.wholeTexts = true;
            Chart(page)->Paint(p, area, content);
        });
    // The band table on as many pages as it needs.
    const std::vector<StationSummary> *station = station_ ? &stationSummaries_ : nullptr;
    // At least one sheet, so a table with no rows still gets a page. Each sheet's callback paints
    // its own page index k.
    const std::size_t sheets =
        std::max<std::size_t>(1, LayOutBandTablePages(QSizeF(kPageLogicalSize), results_, station).size());
    for (std::size_t k = 0; k < sheets; ++k)
        pages.push_back([this, station, k](QPainter &p, const QRectF &area) {
            PaintBandTable(p, area, results_, station, static_cast<int>(k));
        });
    return pages;
}

// Only an .svg ending chooses SVG; any other path is written as PNG.
bool SweepView::SavePicture(Page page, const QString &path, QSize size, QString *why) const {
    const PaintPicture paint = [this, page](QPainter &p, const QRectF &area) {
        PaintPage(page, p, area);
    };
    if (path.endsWith(".svg", Qt::CaseInsensitive))
        return SaveSvg(path, size, PictureTitle(page), paint, why);
    return SavePng(path, size, paint, why);
}

bool SweepView::SavePdf(const QString &path, QString *why) const {
    // The first page is the SWR chart, so its title names the document.
    return varnok::SavePdf(path, PictureTitle(Page::Swr), AllPages(), why);
}

bool SweepView::SaveCsv(const QString &path, QString *why) const {
    // Needed before stationPoints_ and ElementLoss are read below.
    EnsureStation();
    std::vector<CsvBand> bands;
    for (const SweptBand &band : results_.Bands())
        bands.push_back({band.input.number, band.points,
                         band.Measured() ? SweptName(band).toStdString() : std::string()});
    const SweepInputs &in = results_.Inputs();
    CsvStyle style;
    style.notes.push_back("VARNOK sweep" + (in.description.empty() ? std::string()
                                                                   : ": " + in.description));
    style.notes.push_back(FeedlineNote(in));
    style.digits = kCsvDigits;
    style.unit = in.unit;
    // With a station, its columns follow the line's on every row; with a
    // chain, each element's loss after them.
    std::string text =
        station_ ? StationCsv(bands, stationPoints_, style) : SweepCsv(bands, style);
    // Element columns are added only when the chain has more than the line; each band gives its
    // point count with its losses, so rows line up.
    if (const std::vector<std::string> names = ChainColumnNames(in); !names.empty()) {
        std::vector<CsvLosses> losses;
        for (std::size_t b = 0; b < results_.Bands().size(); ++b)
            losses.push_back({results_.Bands()[b].points.size(), ElementLoss(static_cast<int>(b))});
        text = WithElementColumns(text, names, losses, style.digits);
    }
    return SaveBytes(path, QByteArray::fromStdString(text), why);
}

bool SweepView::PrintTo(QPrinter &printer, QString *why) const {
    // The print job is named like the PDF.
    printer.setDocName(PictureTitle(Page::Swr));
    return PrintPictures(printer, AllPages(), why);
}

void SweepView::SaveFailed(const QString &path, const QString &why) {
    ShowMessage("Sweep view",
                QStringLiteral("%1 could not be saved: %2.\n\nAny file of that name is as it was.")
                    .arg(QFileInfo(path).fileName(), why));
}

void SweepView::SavePicture_Click() {
    const Page page = CurrentPage();
    QString filter = "PNG image (*.png)";
    const char *suggested = page == Page::Swr       ? "Sweep-SWR.png"
                            : page == Page::Smith   ? "Sweep-Smith.png"
                            : page == Page::Station ? "Sweep-station.png"
                                                    : "Sweep-table.png";
    // The dialog writes the filter the user chose back into `filter`.
    const QString name =
        AskFileName("Save picture", suggested, "PNG image (*.png);;SVG drawing (*.svg)", &filter);
    if (name.isEmpty()) return;
    QString path = name;
    // A name without either ending gets the chosen filter's extension. For example, "plot" with
    // the SVG filter becomes "plot.svg", while "plot.txt" becomes "plot.txt.png".
    if (!path.endsWith(".png", Qt::CaseInsensitive) && !path.endsWith(".svg", Qt::CaseInsensitive))
        path += filter.startsWith("SVG") ? ".svg" : ".png";
    // The picture at the size it has on the screen (the table at the charts' size).
    const QSize size = page == Page::Table ? swr_->size() : Chart(page)->size();
    QString why;
    if (!SavePicture(page, path, size, &why)) SaveFailed(path, why);
}

void SweepView::SavePdf_Click() {
    QString path = AskFileName("Save PDF", "Sweep.pdf", "PDF (*.pdf)", nullptr);
    if (path.isEmpty()) return;
    // Ensures the saved file has the .pdf extension the format expects.
    if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
    QString why;
    if (!SavePdf(path, &why)) SaveFailed(path, why);
}

void SweepView::SaveCsv_Click() {
    QString path = AskFileName("Save the sweep as CSV", "Sweep.csv",
                               "Comma-separated values (*.csv)", nullptr);
    if (path.isEmpty()) return;
    if (!path.endsWith(".csv", Qt::CaseInsensitive)) path += ".csv";
    QString why;
    if (!SaveCsv(path, &why)) SaveFailed(path, why);
}

void SweepView::Print_Click() {
    // HighResolution makes the printer report its device resolution, so PaintPages scales the
    // logical page to its full detail.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print the sweep view");
    if (dialog.exec() != QDialog::Accepted) return;
    QString why;
    // Success needs no message; a failure is reported below.
    if (PrintTo(printer, &why)) return;
    // Printed to a file ("Print to File"): the file and why, as any save.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        SaveFailed(printer.outputFileName(), why);
    else
        ShowMessage("Sweep view", QStringLiteral("Nothing was printed: %1.").arg(why));
}

} // namespace varnok
