// Saving the views' pictures and figures: PNG, SVG and PDF of pictures
// drawn by a painting function, the CSV text of the sweep, and printing.
//
// Every file is made whole in memory first and then written through one
// checked path (SaveBytes): a QSaveFile, unbuffered, to which every write is
// compared with what it was given. A write that fails or falls short (a full
// disk, a quota) cancels the save, so the file appears whole or not at all and
// an old file of that name stays byte for byte; the reason is the system's
// ("No space left on device"). Qt's SVG and PDF writers do not look at the
// outcome of their writes, and would otherwise leave a cut-off file in place of
// the old one. A failure gives its reason in `why`.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;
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
// One landscape page per picture. A printer that prints to a PDF file (the
// print dialog's "Print to File") is saved as SaveBytes saves, in the
// printer's page layout and resolution.
bool PrintPictures(QPrinter &printer, const std::vector<PaintPicture> &pages, QString *why);
// Writes `bytes` as the file `path` through WriteWhole and commits it only
// when every byte was written.
bool SaveBytes(const QString &path, const QByteArray &bytes, QString *why);

// Writes all of `bytes` to the open `device` in pieces, comparing each write
// with the length it was given: a write that takes less is followed by one
// for the rest (a file on a full disk takes what fits without a reason, and
// gives "No space left on device" at the next write); a write that fails
// (-1) or takes nothing stops the writing with the device's reason
// (errorString), or "only N of M bytes were written" where the device gives
// none. Returns whether all was written.
bool WriteWhole(QIODevice &device, const QByteArray &bytes, QString *why);

} // namespace varnok
