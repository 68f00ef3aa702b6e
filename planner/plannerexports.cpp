// The length planner's exports: the picture as PNG, SVG, PDF and print, laid
// out for the page as for a file, and the scan as CSV with the note lines
// the sweep view's CSV begins with.
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "core/state.h"
#include "linemath/sweepcsv.h"
#include "planner/lengthplanner.h"
#include "ui/exports.h"
#include "ui/project.h"

namespace varnok {

// Every export draws through this, so the PNG, SVG, PDF and printout all show whatever the chart
// holds at that moment.
void LengthPlanner::PaintPicture(QPainter &p, const QRectF &area) const {
    PaintPlan(p, area, chart_->Picture());
}

// An empty size is refused with a reason. Otherwise the extension picks the format, in any letter
// case, and anything that is not ".svg" is saved as PNG: "plan.SVG" becomes SVG, while "plan.jpg"
// or "plan" becomes PNG.
bool LengthPlanner::SavePicture(const QString &path, QSize size, QString *why) const {
    if (size.isEmpty()) {
        if (why) *why = QStringLiteral("the picture has no size");
        return false;
    }
    if (path.endsWith(".svg", Qt::CaseInsensitive))
        return SaveSvg(path, size, chart_->Picture().title, Page(), why);
    return SavePng(path, size, Page(), why);
}

bool LengthPlanner::SaveCsv(const QString &path, QString *why) const {
    // The same note lines as the sweep view's CSV, then the scan.
    CsvStyle style;
    // The notes carry the project's unit, the same unit PlanCsv writes the lengths in, so the
    // header and the rows agree.
    style.notes = PlanNotes(inputs_, g_.DescText.BoxText(), project_.Unit());
    const std::string text =
        CsvNoteLines(style) + PlanCsv(Plan(), chart_->Picture().bandNames, project_.Unit());
    return SaveBytes(path, QByteArray::fromStdString(text), why);
}

// The namespace-qualified call is needed: unqualified, the name would find this member and call
// itself.
bool LengthPlanner::SavePdf(const QString &path, QString *why) const {
    return varnok::SavePdf(path, chart_->Picture().title, {Page()}, why);
}

bool LengthPlanner::PrintTo(QPrinter &printer, QString *why) const {
    // The document name is set before printing so the print job carries the picture's title.
    printer.setDocName(chart_->Picture().title);
    return PrintPictures(printer, {Page()}, why);
}

// The picture as the shared savers draw it: into a file, a page or a printer.
std::function<void(QPainter &, const QRectF &)> LengthPlanner::Page() const {
    // The lambda captures `this`, so the function it returns must not be called after the planner
    // is gone.
    return [this](QPainter &p, const QRectF &area) { PaintPicture(p, area); };
}

// Only the file's name is shown, not its folder, followed by the reason the saver gave.
void LengthPlanner::SaveFailed(const QString &path, const QString &why) {
    ShowMessage("Feedline length planner",
                QStringLiteral("%1 could not be saved: %2.\n\nAny file of that name is as it was.")
                    .arg(QFileInfo(path).fileName(), why));
}

void LengthPlanner::SavePicture_Click() {
    // The filter starts as PNG, and AskFileName can change it through the pointer to the filter
    // the user picked.
    QString filter = "PNG image (*.png)";
    const QString name = AskFileName("Save picture", "Length-plan.png",
                                     "PNG image (*.png);;SVG drawing (*.svg)", &filter);
    if (name.isEmpty()) return;
    QString path = name;
    // The extension comes from the filter only when neither known one is typed: "plan" with the
    // SVG filter gives "plan.svg", and "plan.txt" with PNG gives "plan.txt.png".
    if (!path.endsWith(".png", Qt::CaseInsensitive) && !path.endsWith(".svg", Qt::CaseInsensitive))
        path += filter.startsWith("SVG") ? ".svg" : ".png";
    QString why;
    // The picture is saved at the chart's size on screen, so a chart with no area ends in the "no
    // size" message.
    if (!SavePicture(path, chart_->size(), &why)) SaveFailed(path, why);
}

void LengthPlanner::SaveCsv_Click() {
    QString path = AskFileName("Save the scan as CSV", "Length-plan.csv",
                               "Comma-separated values (*.csv)", nullptr);
    if (path.isEmpty()) return;
    // "scan" becomes "scan.csv"; "scan.CSV" is kept as typed.
    if (!path.endsWith(".csv", Qt::CaseInsensitive)) path += ".csv";
    QString why;
    if (!SaveCsv(path, &why)) SaveFailed(path, why);
}

void LengthPlanner::SavePdf_Click() {
    QString path = AskFileName("Save PDF", "Length-plan.pdf", "PDF (*.pdf)", nullptr);
    if (path.isEmpty()) return;
    if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
    QString why;
    if (!SavePdf(path, &why)) SaveFailed(path, why);
}

void LengthPlanner::Print_Click() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle("Print the length plan");
    // A cancelled dialog prints nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted) return;
    QString why;
    if (!PrintTo(printer, &why))
        ShowMessage("Feedline length planner", QStringLiteral("Nothing was printed: %1.").arg(why));
}

} // namespace varnok
