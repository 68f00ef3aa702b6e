// Saving the sweep view's pictures and figures: PNG, SVG and PDF of pictures
// drawn by a painting function, the CSV text of the sweep, and printing. Every
// save goes through QSaveFile: the file appears whole or not at all, and an
// old file of that name stays as it was when the save fails. A failure gives
// its reason in `why`.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace varnok {

// Draws a picture into a logical area of any paint device.
using PaintPicture = std::function<void(QPainter &, const QRectF &)>;

// The logical size of a page of the PDF and of a printed page: A4 landscape
// at 96 per inch. Each picture is drawn at this size and scaled to the page.
inline constexpr QSize kPageLogicalSize{1123, 794};

bool SavePng(const QString &path, QSize size, const PaintPicture &paint, QString *why);
bool SaveSvg(const QString &path, QSize size, const QString &title, const PaintPicture &paint,
             QString *why);
// One A4 landscape page per picture.
bool SavePdf(const QString &path, const QString &title, const std::vector<PaintPicture> &pages,
             QString *why);
bool PrintPictures(QPrinter &printer, const std::vector<PaintPicture> &pages, QString *why);
bool SaveBytes(const QString &path, const QByteArray &bytes, QString *why);

} // namespace varnok
