// Print on a real CUPS spooler. Run by test_printer_cups.sh, which starts a
// cupsd of its own with a CUPS-PDF queue as the default printer and names its
// socket in VARNOK_TEST_CUPS_SERVER; the script then checks that the PDF
// arrives. Run alone, this test is skipped.
#include <QPrinterInfo>

#include "testutil.h"

class PrinterCups : public QObject {
    Q_OBJECT
  private slots:
    void printsOnDefaultPrinter() {
        if (qEnvironmentVariableIsEmpty("VARNOK_TEST_CUPS_SERVER"))
            QSKIP("needs the cupsd that test_printer_cups.sh starts");
        const QPrinterInfo target = QPrinterInfo::defaultPrinter();
        QVERIFY2(!target.isNull(), "the test's cupsd offers no default printer");
        QCOMPARE(target.printerName(), qEnvironmentVariable("VARNOK_TEST_PRINTER"));

        testutil::Folder folder;
        VARNOK w;
        QStringList messages;
        w.ShowMessage = [&](const QString &title, const QString &text) {
            messages << title + ": " + text;
        };
        w.show();
        testutil::Choose(&w, "mnuPrint");
        QCOMPARE(messages, QStringList());
    }
};

int main(int argc, char *argv[]) {
    // libcups reads the server's address once, on first use.
    const QByteArray server = qgetenv("VARNOK_TEST_CUPS_SERVER");
    if (!server.isEmpty()) qputenv("CUPS_SERVER", server);
    QApplication app(argc, argv);
    PrinterCups test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printer_cups.moc"
