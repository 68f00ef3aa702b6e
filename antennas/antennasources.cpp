#include "antennas/antennasources.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <filesystem>
#include <utility>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "antennas/analyserread.h"
#include "antennas/doubletform.h"
#include "antennas/necrun.h"
#include "ui/settings.h"
#include "ui/workpools.h"

namespace varnok {

namespace {

const QString kMeasuredKey = QStringLiteral("SweepView/measured");
// Where each measured file was taken, by path, for those not at the antenna.
const QString kMeasuredAtKey = QStringLiteral("SweepView/measuredAfter");
const QString kMeasuredFolderKey = QStringLiteral("SweepView/measuredFolder");

// The file's name as messages give it.
std::string FileName(const QString &path) {
    return QFileInfo(path).fileName().toStdString();
}

// Whether the file at `path` is gone for certain: the system says there is no
// such file (ENOENT) in a folder that exists and can be read. A folder that
// cannot be searched or read, or that is itself missing (a drive not
// mounted), says nothing about the file.
bool PositivelyGone(const QString &path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 || errno != ENOENT) return false;
    DIR *folder = ::opendir(QFile::encodeName(QFileInfo(path).absolutePath()).constData());
    if (!folder) return false;
    ::closedir(folder);
    return true;
}

} // namespace

AntennaSources::AntennaSources(QWidget *window)
    : QObject(window), AnalyserAnswerSeconds(AnalyserRead::kAnswerSeconds), window_(window) {
    ReadMeasurement = [](const QString &path) {
        return ReadMeasuredFile(std::filesystem::path(QFile::encodeName(path).toStdString()));
    };
    ShowMessage = [window](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
        box.exec();
    };
    AskRunAnyway = [window](const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, window);
        QPushButton *run = box.addButton(QStringLiteral("&Run anyway"), QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton(QMessageBox::Cancel));
        box.exec();
        return box.clickedButton() == run;
    };
    Nec2cSecondsPerUnit = &AntennaSources::RememberedNec2cSpeed;
    AskOpenFileName = [window](const QString &caption, const QString &folder,
                               const QString &filters) {
        return QFileDialog::getOpenFileName(window, caption, folder, filters);
    };
}

AntennaSources::~AntennaSources() = default;

std::optional<Measurement> AntennaSources::ReadWatched(const QString &path) {
    std::optional<Measurement> read;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= kReadInBackgroundBytes) {
        read = ReadMeasurement(path);
    } else {
        QProgressDialog progress(
            QStringLiteral("Reading %1 (%2 MB)\u2026")
                .arg(info.fileName())
                .arg(QString::number(static_cast<double>(info.size()) / 1e6, 'f', 1)),
            QStringLiteral("Cancel"), 0, 0, window_);
        progress.setObjectName("SweepReadProgress");
        progress.setWindowTitle("Add measured antenna");
        progress.setWindowModality(Qt::NonModal);
        progress.setMinimumDuration(0);
        QEventLoop wait;
        QFutureWatcher<Measurement> watcher;
        connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
        // Cancel, Escape and the window's close button.
        connect(&progress, &QProgressDialog::canceled, &wait, &QEventLoop::quit);
        connect(&progress, &QDialog::rejected, &wait, &QEventLoop::quit);
        // The reader is copied: the view may be gone when it returns. It runs
        // on the reading pool, never on Qt's global one: the windows' painting
        // waits on that pool's threads, and a reading that held the last of
        // them (one core; or a held reader waiting, as a test's does, on this
        // loop) would stop the painting inside this very loop for as long as
        // it waits — the windows frozen, Cancel never reached.
        watcher.setFuture(QtConcurrent::run(ReadingPool(), [read = ReadMeasurement, path] {
            return read(path);
        }));
        progress.show();
        reading_ = true;
        if (!watcher.isFinished()) wait.exec();
        reading_ = false;
        // Cancelled, or the program ends: the reading goes on to its end in
        // the background and is dropped there.
        if (!watcher.isFinished()) return std::nullopt;
        read = watcher.future().takeResult();
    }
    if (read->Ok() && read->points.size() > kMostMeasuredPoints) {
        const std::size_t points = read->points.size();
        *read = Measurement{};
        read->error = MeasuredError{
            FileName(path), 0,
            "the file has " + std::to_string(points) + " points; the sweep view shows at most " +
                std::to_string(kMostMeasuredPoints) +
                " (save fewer points in the analyser, or a part of the range)"};
    }
    return read;
}

bool AntennaSources::AddMeasured(const QString &path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::optional<Measurement> read = ReadWatched(absolute);
    if (!read) return false; // cancelled: nothing to say
    Measurement &m = *read;
    if (!m.Ok()) {
        ShowMessage("Add measured antenna",
                    QString::fromStdString(m.error->Text()) + "\n\nNothing was added.");
        return false;
    }
    std::erase_if(unread_, [&](const Unread &u) { return u.path == absolute; });
    AddPoints(absolute, std::move(m.points), false);
    return true;
}

void AntennaSources::AddPoints(const QString &path, std::vector<MeasuredPoint> points,
                               bool modelled, std::vector<MhzRange> computed) {
    auto shared = std::make_shared<const std::vector<MeasuredPoint>>(std::move(points));
    const auto same = std::find_if(antennas_.begin(), antennas_.end(),
                                   [&](const Antenna &f) { return f.path == path; });
    Antenna added{nextId_++, path, std::move(shared), modelled, std::move(computed)};
    // A file added again is read afresh; a new number sweeps it again.
    if (same != antennas_.end()) {
        added.measuredAfter = same->measuredAfter;
        *same = std::move(added);
    } else
        antennas_.push_back(std::move(added));
    Remember();
    emit Changed();
}

bool AntennaSources::SetMeasuredAfter(int index, int after) {
    if (index < 0 || index >= static_cast<int>(antennas_.size())) return false;
    Antenna &a = antennas_[static_cast<std::size_t>(index)];
    if (a.measuredAfter == after) return true;
    a.measuredAfter = after;
    a.id = nextId_++; // new figures
    Remember();
    emit Changed();
    return true;
}

bool AntennaSources::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(antennas_.size())) return false;
    antennas_.erase(antennas_.begin() + index);
    Remember();
    emit Changed();
    return true;
}

QStringList AntennaSources::Paths() const {
    QStringList paths;
    for (const Antenna &m : antennas_)
        paths << m.path;
    return paths;
}

void AntennaSources::LoadRemembered() {
    const QStringList paths = Settings().value(kMeasuredKey).toStringList();
    const QVariantMap after = Settings().value(kMeasuredAtKey).toMap();
    QStringList gone, kept;
    for (const QString &path : paths) {
        std::optional<Measurement> read = ReadWatched(path);
        if (!read) { // cancelled: kept, and read again next time
            unread_.push_back({path, QStringLiteral("reading cancelled")});
            continue;
        }
        Measurement &m = *read;
        if (m.Ok()) {
            antennas_.push_back(
                {nextId_++, path,
                 std::make_shared<const std::vector<MeasuredPoint>>(std::move(m.points)), false, {},
                 after.value(path, 0).toInt()});
            continue;
        }
        // Only a file that is positively gone is forgotten; one that cannot
        // be read now (a folder without permission, a drive not mounted, a
        // file half written) stays on the list and is read again next time.
        if (PositivelyGone(path)) {
            gone << QStringLiteral("%1 (no longer there)").arg(path);
            continue;
        }
        const QString reason = QString::fromStdString(m.error->Text());
        unread_.push_back({path, reason});
        kept << QStringLiteral("%1 (%2)").arg(path, reason);
    }
    QStringList report;
    if (!gone.isEmpty())
        report << QStringLiteral("These measured antennas shown last time are gone and are "
                                 "dropped from the list:\n\n") +
                      gone.join('\n');
    if (!kept.isEmpty())
        report << QStringLiteral("These measured antennas shown last time could not be read now. "
                                 "They stay on the list and are read again the next time the "
                                 "view opens; File, Remove measured antenna takes them off:\n\n") +
                      kept.join('\n');
    reloadReport_ = report.join("\n\n");
    if (!gone.isEmpty()) Remember();
}

void AntennaSources::Remember() const {
    // The measured files, not the models, then the unread ones.
    QStringList paths;
    for (const Antenna &a : antennas_)
        if (!a.modelled) paths << a.path;
    for (const Unread &u : unread_)
        paths << u.path;
    Settings().setValue(kMeasuredKey, paths);
    QVariantMap after;
    const QVariantMap was = Settings().value(kMeasuredAtKey).toMap();
    for (const Unread &u : unread_)
        if (was.contains(u.path)) after.insert(u.path, was.value(u.path));
    for (const Antenna &a : antennas_)
        if (!a.modelled && a.measuredAfter != 0) after.insert(a.path, a.measuredAfter);
    if (after.isEmpty())
        Settings().remove(kMeasuredAtKey);
    else
        Settings().setValue(kMeasuredAtKey, after);
}

QStringList AntennaSources::UnreadPaths() const {
    QStringList paths;
    for (const Unread &u : unread_)
        paths << u.path;
    return paths;
}

bool AntennaSources::ForgetUnread(int index) {
    if (index < 0 || index >= static_cast<int>(unread_.size())) return false;
    unread_.erase(unread_.begin() + index);
    Remember();
    emit Changed();
    return true;
}

QString AntennaSources::TakeReloadReport() {
    return std::exchange(reloadReport_, QString());
}

void AntennaSources::AddMeasured_Click() {
    Settings s;
    const QString name =
        AskOpenFileName("Add measured antenna", s.value(kMeasuredFolderKey).toString(),
                        "Measured antenna (*.s1p *.csv *.txt *.out);;All files (*)");
    if (name.isEmpty() || reading_) return;
    s.setValue(kMeasuredFolderKey, QFileInfo(name).absolutePath());
    AddMeasured(name);
}

} // namespace varnok
