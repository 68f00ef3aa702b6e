/*
 * Runs a reading of an analyser from the command line, with no window. The arguments are read in
 * option-and-value pairs, and each one is checked before any port is touched. The reading runs in
 * a local event loop until AnalyserRead emits Finished, and the points are then written as a
 * Touchstone file through WriteNewFile. Every refusal prints one line on standard error and
 * returns 2 for a wrong command line or 1 for a failed reading or writing.
 */
#include "antennas/analysercommand.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "antennas/analyserread.h"
#include "core/newfile.h"

namespace varnok {

namespace {

constexpr char kOption[] = "--read-analyser";

int Refuse(int code, const std::string &why) {
    std::fprintf(stderr, "varnok: %s\n", why.c_str());
    return code;
}

// True only when the whole text is a number. "14.2" gives 14.2, while "14.2MHz" stops early and is
// refused.
bool Number(std::string_view text, double &value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

bool WantsReadAnalyser(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kOption) == 0) return true;
    return false;
}

int ReadAnalyserCommand(int argc, char *argv[]) {
    const std::string usage = "usage: varnok --read-analyser PORT --from MHZ --to MHZ --points N "
                              "--output FILE.s1p [--kind nanovna|rigexpert]";
    std::string port, output;
    AnalyserKind kind = AnalyserKind::Unknown;
    AnalyserSweep sweep;
    bool from = false, to = false, points = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Every option takes the next argument as its value, so an option in last place is
        // refused. For example, "varnok --read-analyser" alone gives "--read-analyser wants a
        // value".
        if (i + 1 >= argc)
            return Refuse(kReadAnalyserUsage, std::string(option) + " wants a value; " + usage);
        const std::string_view value = argv[++i];
        // The option that WantsReadAnalyser looks for also carries the port as its value.
        if (option == kOption) {
            port = value;
        } else if (option == "--from" || option == "--to") {
            double mhz = 0;
            if (!Number(value, mhz))
                return Refuse(kReadAnalyserUsage, std::string(option) + " wants a frequency in "
                                                  "MHz, not \"" + std::string(value) + "\"");
            (option == "--from" ? sweep.fromMhz : sweep.toMhz) = mhz;
            (option == "--from" ? from : to) = true;
        } else if (option == "--points") {
            // Parses straight into sweep.points. Text such as "201.5" or "two" leaves characters
            // unread and is refused.
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), sweep.points);
            if (error != std::errc() || end != value.data() + value.size() || value.empty())
                return Refuse(kReadAnalyserUsage,
                              "--points wants a whole number, not \"" + std::string(value) + "\"");
            points = true;
        } else if (option == "--output") {
            output = value;
        } else if (option == "--kind") {
            if (value == "nanovna")
                kind = AnalyserKind::NanoVNA;
            else if (value == "rigexpert")
                kind = AnalyserKind::RigExpert;
            else
                return Refuse(kReadAnalyserUsage, "--kind is nanovna or rigexpert, not \"" +
                                                      std::string(value) + "\"");
        } else {
            return Refuse(kReadAnalyserUsage, "unknown option " + std::string(option) + "; " + usage);
        }
    }
    // The port, both ends of the range, the point count and the output are required. When --kind
    // is missing, kind stays Unknown.
    if (port.empty() || !from || !to || !points || output.empty())
        return Refuse(kReadAnalyserUsage, usage);
    // An empty string means the sweep is sound; any other string is the message shown.
    if (const std::string problem = AnalyserSweepProblem(sweep); !problem.empty())
        return Refuse(kReadAnalyserUsage, problem);
    // Checked before reading, so a sweep is not taken only to be thrown away. This is a failure
    // (1), not a usage error.
    if (QFile::exists(QString::fromStdString(output)))
        return Refuse(kReadAnalyserFailed, output + " exists already: a reading never replaces a "
                                                    "file, give a new name");

    // A QCoreApplication is made only when the process has none; the unique_ptr destroys it when
    // the function returns.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    AnalyserRead read(QString::fromStdString(port), kind, sweep);
    QEventLoop wait;
    bool ok = false, over = false;
    QString message;
    QObject::connect(&read, &AnalyserRead::Finished, &wait,
                     [&](bool success, const QString &why) {
                         ok = success;
                         message = why;
                         over = true;
                         wait.quit();
                     });
    read.Start();
    // Start may end the reading itself (a port that takes no bytes): its quit
    // came before the loop ran, and the loop would wait for ever.
    if (!over) wait.exec();
    // A cancelled or failed reading ends here with the message from Finished.
    if (!ok) return Refuse(kReadAnalyserFailed, message.toStdString());

    // Taken only after Finished reports success.
    const AnalyserReading reading = read.TakeReading();
    const std::string text =
        AnalyserTouchstone(reading, AnalyserOrigin(reading, QString::fromStdString(port)));
    std::string why;
    // WriteNewFile never replaces a file. Exists means another program made the file after the
    // check above.
    switch (WriteNewFile(std::filesystem::path(output), text, &why)) {
    case NewFileResult::Written:
        break;
    case NewFileResult::Exists:
        return Refuse(kReadAnalyserFailed, output + " appeared while reading: a reading never "
                                                    "replaces a file, give a new name");
    case NewFileResult::Failed:
        return Refuse(kReadAnalyserFailed, output + " cannot be written: " + why);
    }
    std::string who = AnalyserKindName(reading.kind);
    if (!reading.model.empty()) who += " (" + reading.model + ")";
    std::printf("varnok: %zu points from the %s on %s written to %s", reading.points.size(),
                who.c_str(), port.c_str(), output.c_str());
    // Gaps are points without a reading, which are left out of the file.
    if (reading.gaps) std::printf(", %zu without a reading left out", reading.gaps);
    std::printf("\n");
    // A failed flush, such as a closed standard output, turns the exit code into 1 even though the
    // file was written.
    return std::fflush(stdout) == 0 ? 0 : kReadAnalyserFailed;
}

} // namespace varnok
