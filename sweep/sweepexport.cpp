/*
 * Writes pictures drawn by a PaintPicture callback as PNG, SVG or PDF files or to a printer, and
 * raw bytes as a file. Each file writer opens a QSaveFile, cancels it on any failure and commits
 * it only at the end, with the reason for a failure stored through Fail. PaintPages serves both
 * PDF and printing: it draws each picture at kPageLogicalSize and scales it onto its page.
 */
#include "sweep/sweepexport.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace varnok {

namespace {

// Stores the reason only when `why` is non-null and always returns false, so callers can end with
// `return ok || Fail(...)`.
bool Fail(QString *why, const QString &text) {
    if (why) *why = text;
    return false;
}

// Opens `file` for writing, or says why it cannot.
bool Open(QSaveFile &file, QString *why) {
    return file.open(QIODevice::WriteOnly) || Fail(why, file.errorString());
}

bool Commit(QSaveFile &file, QString *why) {
    // The target file is replaced only here; a failed commit leaves any old file untouched and
    // reports the device's error text.
    return file.commit() || Fail(why, file.errorString());
}

// The pictures on the pages of a paged device, each scaled to its page's
// printable area with its proportions kept, centred.
bool PaintPages(QPagedPaintDevice &device, const std::vector<PaintPicture> &pages, QString *why) {
    QPainter p;
    if (!p.begin(&device)) return Fail(why, QStringLiteral("the page could not be started"));
    // Every picture is drawn into this 1123 by 794 rectangle, whatever the page's resolution.
    const QRectF logical(QPointF(0, 0), QSizeF(kPageLogicalSize));
    for (std::size_t k = 0; k < pages.size(); ++k) {
        // The painter's begin already opened the first page, so a new page is asked for only
        // between pictures. The painter is ended before returning, so the device is not left
        // mid-page.
        if (k > 0 && !device.newPage()) {
            p.end();
            return Fail(why, QStringLiteral("a new page could not be started"));
        }
        const QRect page = p.viewport();
        // Fits the logical page inside the viewport and centres the leftover. For a 3272 by 2244
        // viewport: scale = min(2.914, 2.826) = 2.826, the drawing is 3174 wide, and it is shifted
        // (3272 - 3174) / 2 ≈ 49 right.
        const double scale =
            std::min(page.width() / logical.width(), page.height() / logical.height());
        // Saving and restoring keeps each page's translation and scale from adding up over the
        // following pages.
        p.save();
        p.translate(page.x() + (page.width() - logical.width() * scale) / 2,
                    page.y() + (page.height() - logical.height() * scale) / 2);
        p.scale(scale, scale);
        pages[k](p, logical);
        p.restore();
    }
    return p.end() || Fail(why, QStringLiteral("the pages could not be finished"));
}

} // namespace

bool SavePng(const QString &path, QSize size, const PaintPicture &paint, QString *why) {
    if (size.isEmpty()) return Fail(why, QStringLiteral("the picture has no size"));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The image's memory starts undefined, so it is filled white as a background for the picture.
    image.fill(Qt::white);
    {
        // The painter lives only in this block, so painting has ended before the image is encoded.
        QPainter p(&image);
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QSaveFile file(path);
    if (!Open(file, why)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        // An encoding failure with no device error gets a generic reason.
        return Fail(why, file.error() != QFileDevice::NoError
                             ? file.errorString()
                             : QStringLiteral("the PNG image could not be written"));
    }
    return Commit(file, why);
}

bool SaveSvg(const QString &path, QSize size, const QString &title, const PaintPicture &paint,
             QString *why) {
    if (size.isEmpty()) return Fail(why, QStringLiteral("the picture has no size"));
    QSaveFile file(path);
    if (!Open(file, why)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setResolution(96); // one logical pixel is one CSS pixel
    svg.setSize(size);
    // With the view box equal to the size, the picture's logical coordinates map one to one onto
    // the SVG's units.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(title);
    svg.setDescription(QStringLiteral("Drawn by VARNOK"));
    {
        QPainter p;
        if (!p.begin(&svg)) {
            file.cancelWriting();
            return Fail(why, QStringLiteral("the SVG drawing could not be started"));
        }
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
        // Ending the painter flushes the SVG into the save file before the commit.
        p.end();
    }
    return Commit(file, why);
}

bool SavePdf(const QString &path, const QString &title, const std::vector<PaintPicture> &pages,
             QString *why) {
    QSaveFile file(path);
    if (!Open(file, why)) return false;
    bool ok = false;
    {
        // The writer lives only in this block, so its destruction finishes the PDF before the file
        // is committed or cancelled.
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("VARNOK"));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        ok = PaintPages(pdf, pages, why);
    }
    if (!ok) {
        // The reason was already stored by PaintPages.
        file.cancelWriting();
        return false;
    }
    return Commit(file, why);
}

bool PrintPictures(QPrinter &printer, const std::vector<PaintPicture> &pages, QString *why) {
    // Overrides any orientation chosen in the print dialog, matching the landscape logical page.
    printer.setPageOrientation(QPageLayout::Landscape);
    return PaintPages(printer, pages, why);
}

bool SaveBytes(const QString &path, const QByteArray &bytes, QString *why) {
    QSaveFile file(path);
    if (!Open(file, why)) return false;
    // A short write counts as failure. The reason is read before cancelWriting, which could change
    // it.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Fail(why, reason);
    }
    return Commit(file, why);
}

} // namespace varnok
