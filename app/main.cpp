#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "antennas/analysercommand.h"
#include "app/headless.h"
#include "app/varnok.h"
#include "ui/datafolder.h"
#include "ui/textsize.h"
#include "ui/toolkit.h"

namespace {

// What `varnok --help` prints: how to start it and where its files are.
constexpr char kUsage[] =
    "Usage: varnok [--desktop] [Qt options]\n"
    "       varnok --read-analyser PORT --from MHZ --to MHZ --points N\n"
    "              --output FILE.s1p [--kind nanovna|rigexpert]\n"
    "       varnok --csv|--plan OUT.csv [--station STATION.json] BANDS.dat\n"
    "       varnok --help | --version\n"
    "\n"
    "VARNOK plots the SWR a transmitter sees through a lossy feedline, band by\n"
    "band, with the loss, power, voltage and current along the line.\n"
    "\n"
    "Options:\n"
    "  --desktop   work in VARNOK's own folder, $XDG_DATA_HOME/varnok\n"
    "              (~/.local/share/varnok), made on first use with copies of the\n"
    "              sample band tables; the menu entry starts VARNOK so\n"
    "  --read-analyser PORT\n"
    "              read a sweep from a NanoVNA or RigExpert AA analyser on the\n"
    "              serial port PORT (ttyACM0, /dev/ttyUSB0, ...) from --from to\n"
    "              --to MHz at --points points, and write it as the Touchstone\n"
    "              file --output, which must not exist yet; --kind names the\n"
    "              analyser, else it is asked. Needs no display; exit status 0\n"
    "              when written, else 1 (2 for a wrong command line) with the\n"
    "              reason on one line\n"
    "  --help      print this and exit\n"
    "  --version   print the version and exit\n"
    "  --csv OUT.csv BANDS.dat\n"
    "              write the CSV the sweep view exports for the band table,\n"
    "              without a display, and exit\n"
    "  --plan OUT.csv BANDS.dat\n"
    "              write the length planner's CSV of its default range\n"
    "  --station STATION.json\n"
    "              with --csv or --plan: through that station file's SOURCE,\n"
    "              PW IN, tuner and feed chain\n"
    "  Qt's own options (-platform, -display, ...) are taken as well.\n"
    "\n"
    "Files:\n"
    "  Without --desktop VARNOK works in the current directory: last.dat (the\n"
    "  state at the last exit), your band tables (*.dat) and Feedlines-user.txt\n"
    "  (your own feedlines). The help texts, sample band tables and the feedline\n"
    "  table Feedlines.txt are read from the working folder when it has them,\n"
    "  else from the installed data folder (share/varnok beside the program's\n"
    "  bin/, /usr/share/varnok for the Debian package), else from the copies\n"
    "  built into the program. What VARNOK remembers between starts (the\n"
    "  tuner, SOURCE and PW IN, the unit of length, the windows' places) is\n"
    "  kept in ~/.config/varnok/varnok.ini.\n"
    "\n"
    "First steps: File, Open and one of the sample band tables (Example.dat,\n"
    "Doublet.dat), then PLOT ALL BANDS.\n"
    "\n"
    "See varnok(1).\n";

// The folder the running program lies in, read without Qt.
QString ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? QString() : QString::fromStdString(self.parent_path().string());
}

// The value of Qt's option `name` (-name or --name, then the value) on the
// command line, or nullptr where it is not given.
const char *QtOption(int argc, char *argv[], std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg(argv[i]);
        if (arg.rfind("--", 0) == 0) arg.remove_prefix(1);
        if (arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name)
            return argv[i + 1];
    }
    return nullptr;
}

// Qt aborts with a long platform-plugin message when no display can be
// reached; say it in one line instead. Qt's -platform and -display, where
// given, count before QT_QPA_PLATFORM and DISPLAY, as Qt takes them.
bool DisplayReachable(int argc, char *argv[]) {
    const char *platform = QtOption(argc, argv, "platform");
    if (!platform) platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::string_view(platform).rfind("xcb", 0) != 0) return true;
    const char *display = QtOption(argc, argv, "display");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (!display && wayland && *wayland) return true;
    if (!display) display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    // A local display ":N" has its socket in /tmp/.X11-unix.
    std::string_view d(display);
    if (d[0] != ':') return true;
    std::string number(
        d.substr(1, d.find('.') == std::string_view::npos ? d.npos : d.find('.') - 1));
    return std::filesystem::exists("/tmp/.X11-unix/X" + number);
}

// What is missing, in words that fit how the program was started: an
// installed program from the menu or a terminal of a desktop; a build from
// its repository by ./run.sh, where a machine without a desktop needs a
// virtual display first.
std::string NoDisplayMessage(bool installed) {
    // One line, as a terminal shows it.
    if (installed)
        return "varnok: no display to show its window on (DISPLAY and WAYLAND_DISPLAY name none "
               "that is there); start VARNOK from your desktop's menu, or from a terminal in a "
               "desktop session (varnok --help tells more)\n";
    return "varnok: no display to show its window on (DISPLAY and WAYLAND_DISPLAY name none that "
           "is there); start it on a desktop with ./run.sh in VARNOK's folder (" VARNOK_SOURCE_FOLDER
           "), or on a machine without one under a virtual display: apt-get install xvfb, then "
           "xvfb-run -a ./run.sh\n";
}

} // namespace

int main(int argc, char *argv[]) {
    // Answered before anything of Qt starts, so they need no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("VARNOK " VARNOK_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    // The CSV of the sweep view or of the planner, written without a display.
    if (varnok::WantsHeadless(argc, argv)) return varnok::RunHeadless(argc, argv);
    // A reading from an analyser needs no display either.
    if (varnok::WantsReadAnalyser(argc, argv)) return varnok::ReadAnalyserCommand(argc, argv);
    if (!DisplayReachable(argc, argv)) {
        const bool installed = !varnok::InstalledDataFolder(ProgramFolder()).isEmpty();
        std::fputs(NoDisplayMessage(installed).c_str(), stderr);
        return 1;
    }
    // The text size chosen in View, Text size, for Qt to scale every window by.
    varnok::ApplyRememberedTextSize();
    QApplication app(argc, argv);
    varnok::UseInterfaceFace();
    // The menu entry's name, by which desktops match the window to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnok.Varnok"));
    // Started from the desktop menu, whose entry passes --desktop, the current
    // directory is mostly the home folder: VARNOK works in a folder of its own
    // there. Started from a terminal it works in the current directory.
    if (QCoreApplication::arguments().mid(1).contains(QStringLiteral("--desktop"))) {
        const QString problem = varnok::EnterWorkingFolder(varnok::DesktopWorkingFolder(),
                                                           varnok::ShippedDataFolder());
        if (!problem.isEmpty())
            std::fprintf(stderr, "varnok: %s; working in %s\n", qPrintable(problem),
                         qPrintable(QDir::toNativeSeparators(QDir::currentPath())));
    }
    VARNOK window;
    window.show();
    return app.exec();
}
