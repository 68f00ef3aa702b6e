// The interface face on a system with only the run set's fonts: fontconfig is
// given a configuration that holds the fonts of the package fonts-liberation
// and nothing else, as on a minimal Debian with VARNOK's dependencies. There
// fontconfig's "sans-serif" is a fixed-width face; the program's menus,
// dialogs and windows must still be drawn in a proportional one.
#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "testutil.h"
#include "ui/toolkit.h"

namespace {

// The folders of the package's font files, from dpkg; empty when the package
// or dpkg is not there.
QStringList PackageFontFolders(const QString &package) {
    QProcess dpkg;
    dpkg.start("dpkg-query", {"-L", package});
    if (!dpkg.waitForFinished(30000) || dpkg.exitCode() != 0) return {};
    QStringList folders;
    for (const QString &line : QString::fromUtf8(dpkg.readAllStandardOutput()).split('\n'))
        if (line.endsWith(".ttf") && QFileInfo(line).isFile() &&
            !folders.contains(QFileInfo(line).path()))
            folders << QFileInfo(line).path();
    return folders;
}

QTemporaryDir *fontHome = nullptr;
QStringList fontFolders;

} // namespace

class Face : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (fontFolders.isEmpty())
            QSKIP("the package fonts-liberation (scripts/deps.sh run) is not installed");
        // Only the package's fonts are known, beside the generic names that
        // Qt lists for fontconfig's aliases.
        const QStringList generic = {"Monospace", "Sans Serif", "Serif", "Sans", "Mono",
                                     "monospace", "sans-serif", "serif", "System-ui"};
        for (const QString &family : QFontDatabase::families())
            QVERIFY2(family.startsWith("Liberation") || generic.contains(family),
                     qPrintable(family));
    }

    void applicationAndMenusAreProportional() {
        // The fault this guards against: what the system calls sans-serif is
        // fixed-width here (Liberation Mono), so a window that names no face
        // would be drawn so.
        QFont plain("Sans Serif");
        plain.setStyleHint(QFont::SansSerif);
        qInfo("fontconfig's sans-serif here: %s, %s", qPrintable(QFontInfo(plain).family()),
              QFontInfo(plain).fixedPitch() ? "fixed-width" : "proportional");

        varnok::UseInterfaceFace(); // as main() does
        VARNOK w;
        w.show();
        QVERIFY2(!QFontInfo(QApplication::font()).fixedPitch(),
                 qPrintable(QFontInfo(QApplication::font()).family()));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QString("Liberation Sans"));
        QVERIFY2(!QFontInfo(w.menuBar()->font()).fixedPitch(),
                 qPrintable(QFontInfo(w.menuBar()->font()).family()));
        for (QMenu *menu : w.menuBar()->findChildren<QMenu *>())
            QVERIFY2(!QFontInfo(menu->font()).fixedPitch(), qPrintable(menu->objectName()));
        QMessageBox box(QMessageBox::Information, "About", "text", QMessageBox::Ok, &w);
        QVERIFY(!QFontInfo(box.font()).fixedPitch());
        // The sweep view, a window built on first use.
        testutil::Choose(&w, "mnuSweepView");
        QWidget *view = w.findChild<QWidget *>("SweepView");
        QVERIFY(view);
        QVERIFY2(!QFontInfo(view->font()).fixedPitch(), qPrintable(QFontInfo(view->font()).family()));
    }
};

int main(int argc, char *argv[]) {
    // Before Qt reads the font configuration.
    QTemporaryDir home;
    fontHome = &home;
    fontFolders = PackageFontFolders("fonts-liberation");
    QString conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                   "<fontconfig>\n";
    for (const QString &folder : fontFolders)
        conf += "  <dir>" + folder.toHtmlEscaped() + "</dir>\n";
    conf += "  <cachedir>" + home.filePath("cache").toHtmlEscaped() + "</cachedir>\n</fontconfig>\n";
    const QString file = home.filePath("fonts.conf");
    if (!testutil::Put(file, conf.toUtf8())) qFatal("cannot write %s", qPrintable(file));
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file));
    testutil::Folder folder;
    QApplication app(argc, argv);
    Face test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_face.moc"
