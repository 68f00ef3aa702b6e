#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/varnok.h"
#include "ui/datafolder.h"

namespace {
// Qt aborts with a long platform-plugin message when no display can be
// reached; say it in one line instead.
bool DisplayReachable() {
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::string_view(platform).rfind("xcb", 0) != 0) return true;
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return true;
    if (!display || !*display) return false;
    // A local display ":N" has its socket in /tmp/.X11-unix.
    std::string_view d(display);
    if (d[0] != ':') return true;
    std::string number(
        d.substr(1, d.find('.') == std::string_view::npos ? d.npos : d.find('.') - 1));
    return std::filesystem::exists("/tmp/.X11-unix/X" + number);
}
} // namespace

int main(int argc, char *argv[]) {
    if (!DisplayReachable()) {
        // The suggestion starts it from the repository in its working folder,
        // with the help texts, not wherever the user stands.
        std::fputs("varnok: no display to show its window on; run it on a desktop, or under "
                   "Xvfb from VARNOK's folder: xvfb-run -a ./run.sh\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // The menu entry's name, by which desktops match the window to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnok.Varnok"));
    // Started from the desktop menu, whose entry passes --desktop, the current
    // directory is mostly the home folder: VARNOK works in a folder of its own
    // there. Started from a terminal it works in the current directory.
    if (QCoreApplication::arguments().mid(1).contains(QStringLiteral("--desktop"))) {
        const QString problem = varnok::EnterWorkingFolder(varnok::DesktopWorkingFolder(),
                                                           varnok::InstalledDataFolder());
        if (!problem.isEmpty())
            std::fprintf(stderr, "varnok: %s; working in %s\n", qPrintable(problem),
                         qPrintable(QDir::toNativeSeparators(QDir::currentPath())));
    }
    VARNOK window;
    window.show();
    return app.exec();
}
