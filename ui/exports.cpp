#include "ui/exports.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>

namespace varnok {

namespace {

// Pieces of a checked write: small enough that a full disk is met early,
// large enough that a big file costs few calls.
constexpr qint64 kWritePiece = qint64{1} << 16;

bool Fail(QString *why, const QString &text) {
    if (why) *why = text;
    return false;
}

// The pictures on the pages of a paged device, each scaled to its page's
// printable area with its proportions kept, centred.
bool PaintPages(QPagedPaintDevice &device, const std::vector<PaintPicture> &pages, QString *why) {
    QPainter p;
    if (!p.begin(&device)) return Fail(why, QStringLiteral("the page could not be started"));
    const QRectF logical(QPointF(0, 0), QSizeF(kPageLogicalSize));
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0 && !device.newPage()) {
            p.end();
            return Fail(why, QStringLiteral("a new page could not be started"));
        }
        const QRect page = p.viewport();
        const double scale =
            std::min(page.width() / logical.width(), page.height() / logical.height());
        p.save();
        p.translate(page.x() + (page.width() - logical.width() * scale) / 2,
                    page.y() + (page.height() - logical.height() * scale) / 2);
        p.scale(scale, scale);
        pages[k](p, logical);
        p.restore();
    }
    return p.end() || Fail(why, QStringLiteral("the pages could not be finished"));
}

// The PDF of `pages` in memory, in `layout` at `dpi`.
bool RenderPdf(QByteArray *bytes, const QString &title, const QPageLayout &layout, int dpi,
               const std::vector<PaintPicture> &pages, QString *why) {
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("VARNOK"));
    pdf.setResolution(dpi);
    pdf.setPageLayout(layout);
    return PaintPages(pdf, pages, why);
}

} // namespace

bool WriteWhole(QIODevice &device, const QByteArray &bytes, QString *why) {
    qint64 done = 0;
    const qint64 total = bytes.size();
    while (done < total) {
        const qint64 piece = std::min(kWritePiece, total - done);
        const qint64 wrote = device.write(bytes.constData() + done, piece);
        // A file takes what fits and returns the short count without a
        // reason; the next write meets the full disk and gives it. So only
        // a write that takes nothing ends the writing.
        if (wrote > 0) {
            done += wrote;
            continue;
        }
        const QString reason = device.errorString();
        // QIODevice's own text when a device sets none is no reason.
        if (wrote < 0 && !reason.isEmpty() && reason != QLatin1String("Unknown error"))
            return Fail(why, reason);
        return Fail(why, QStringLiteral("only %1 of %2 bytes were written").arg(done).arg(total));
    }
    return true;
}

bool SaveBytes(const QString &path, const QByteArray &bytes, QString *why) {
    QSaveFile file(path);
    // Unbuffered: each write reaches the system at once, so its failure is
    // seen by the write that met it and not by a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(why, file.errorString());
    if (!WriteWhole(file, bytes, why)) {
        file.cancelWriting(); // the reason was read before: cancelling sets its own
        return false;
    }
    return file.commit() || Fail(why, file.errorString());
}

bool SavePng(const QString &path, QSize size, const PaintPicture &paint, QString *why) {
    if (size.isEmpty()) return Fail(why, QStringLiteral("the picture has no size"));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Encoded in memory, where a write cannot fail part way: libpng leaves a
    // failed write by a long jump that skips the destructors of the encoder's
    // copies of the image, which would then leak.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        if (!writer.write(image)) {
            const QString reason = writer.errorString(); // read before anything else is done
            return Fail(why, QStringLiteral("the PNG image could not be made (%1)").arg(reason));
        }
    }
    return SaveBytes(path, bytes, why);
}

bool SaveSvg(const QString &path, QSize size, const QString &title, const PaintPicture &paint,
             QString *why) {
    if (size.isEmpty()) return Fail(why, QStringLiteral("the picture has no size"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(96); // one logical pixel is one CSS pixel
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("Drawn by VARNOK"));
        QPainter p;
        if (!p.begin(&svg))
            return Fail(why, QStringLiteral("the SVG drawing could not be started"));
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
        if (!p.end()) return Fail(why, QStringLiteral("the SVG drawing could not be finished"));
    }
    return SaveBytes(path, bytes, why);
}

bool SavePdf(const QString &path, const QString &title, const std::vector<PaintPicture> &pages,
             QString *why) {
    QByteArray bytes;
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    if (!RenderPdf(&bytes, title, a4, 300, pages, why)) return false;
    return SaveBytes(path, bytes, why);
}

bool PrintPictures(QPrinter &printer, const std::vector<PaintPicture> &pages, QString *why) {
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString file = printer.outputFileName();
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
        QByteArray bytes;
        if (!RenderPdf(&bytes, printer.docName(), printer.pageLayout(), printer.resolution(), pages,
                       why))
            return false;
        return SaveBytes(file, bytes, why);
    }
    return PaintPages(printer, pages, why);
}

} // namespace varnok
