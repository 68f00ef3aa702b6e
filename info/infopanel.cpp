#include "info/infopanel.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "info/print.h"
#include "info/textwindow.h"
#include "ui/datafolder.h"
#include "ui/exports.h"
#include "ui/host.h"

namespace varnok {

namespace {
constexpr char kVersion[] = "1.0";

// The page a PDF printer would make of `window`, made in memory and written
// whole or not at all (SaveBytes), with the system's reason in `why`.
bool SaveWindowPdf(QWidget *window, const QString &path, QString *why) {
    const QPrinter layout(QPrinter::HighResolution); // the page and resolution of a print
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(window->windowTitle());
        pdf.setCreator(QStringLiteral("VARNOK"));
        pdf.setResolution(layout.resolution());
        pdf.setPageLayout(layout.pageLayout());
        if (!PrintWindowImage(window, pdf)) {
            *why = QStringLiteral("the page could not be made");
            return false;
        }
    }
    return SaveBytes(path, bytes, why);
}

// The loaded window of one kind: the open one, or a new one that reads its
// file. A window the user has closed is hidden while it waits for deletion and
// counts as unloaded.
TextWindow *Loaded(QPointer<TextWindow> &window, const TextWindowKind &kind, QWidget *main) {
    if (window && window->isHidden()) {
        window->deleteLater();
        window = nullptr;
    }
    if (!window) window = new TextWindow(kind, main);
    return window;
}
} // namespace

void InfoPanel::mnuIntro_Click() {
    host_.ShowForm(Loaded(intro_, kIntro, host_.Window()));
}
void InfoPanel::mnuParallel_Click() {
    host_.ShowForm(Loaded(parallel_, kParallel, host_.Window()));
}
void InfoPanel::mnuCoax_Click() {
    host_.ShowForm(Loaded(coax_, kCoax, host_.Window()));
}

void InfoPanel::mnuAbout_Click() {
    QString text = QStringLiteral("VARNOK %1\n\n"
                                  "Plots the SWR your transmitter sees through a lossy "
                                  "feedline, band by band, with the loss, power, voltage "
                                  "and current along the line.\n\n"
                                  "Working folder (last.dat, your band tables; help texts "
                                  "kept here are read first):\n%2")
                       .arg(kVersion, QDir::toNativeSeparators(QDir::currentPath()));
    const QString installed = InstalledDataFolder();
    if (!installed.isEmpty())
        text += QStringLiteral("\n\nInstalled data folder (help texts, sample band tables, "
                               "feedline table):\n%1")
                    .arg(QDir::toNativeSeparators(installed));
    if (!BuiltInDataFolder().isEmpty())
        text += installed.isEmpty()
                    ? QStringLiteral("\n\nWhat the working folder lacks is read from the "
                                     "copies built into VARNOK.")
                    : QStringLiteral("\n\nWhat neither folder has is read from the copies "
                                     "built into VARNOK.");
    host_.Message("About", text);
}

void InfoPanel::mnuPrint_Click() {
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    if (target.isNull()) {
        // No printer: the same picture into a PDF file the user names, as the
        // sweep view offers.
        QString path = host_.AskSaveFileName(
            "No printer is set up - print to a PDF file", "VARNOK.pdf", "PDF (*.pdf)");
        if (path.isEmpty()) return;
        if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
        QString why;
        if (!SaveWindowPdf(host_.Window(), path, &why))
            host_.Message("Print", QStringLiteral("%1 could not be written: %2. Nothing was "
                                                  "printed.")
                                       .arg(QDir::toNativeSeparators(path), why));
        return;
    }
    QPrinter printer(target, QPrinter::HighResolution);
    printer.setDocName(host_.Window()->windowTitle());
    if (!PrintWindowImage(host_.Window(), printer))
        host_.Message("Print", QStringLiteral("The printer \"%1\" could not print, so nothing "
                                              "was printed.")
                                   .arg(target.printerName()));
}

void InfoPanel::CloseWindows() {
    for (TextWindow *w : {intro_.data(), parallel_.data(), coax_.data()})
        if (w) w->close();
}

} // namespace varnok
