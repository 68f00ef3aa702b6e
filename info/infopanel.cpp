#include "info/infopanel.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "info/print.h"
#include "info/textwindow.h"
#include "ui/datafolder.h"
#include "ui/host.h"

namespace varnok {

namespace {
constexpr char kVersion[] = "1.0";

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
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(path);
        pdf.setDocName(host_.Window()->windowTitle());
        if (!PrintWindowImage(host_.Window(), pdf) || !QFileInfo(path).isFile())
            host_.Message("Print", QStringLiteral("%1 could not be written, so nothing was "
                                                  "printed.")
                                       .arg(QDir::toNativeSeparators(path)));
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
