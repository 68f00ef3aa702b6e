#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/resolve.h"
#include "info/textwindow.h"
#include "ui/datafolder.h"
#include "ui/toolkit.h"

namespace varnok {

// clang-format off
const TextWindowKind kIntro = {
    "Intro", "", "Help  ", 5055, 5340, 8160, 3195,
    "HELP", "Basic information", 480, 120, 7335, 2895,
    "Helpplot.txt", "helpplot.txt missing", false};
const TextWindowKind kParallel = {
    "Parallel", "Parallel lines", "Parallel  ", 6060, 4350, 9030, 3195,
    "Linedat", "Parallel line figures", 480, 360, 8175, 2175,
    "LinedataP.txt", "LinedataP.txt missing", true};
const TextWindowKind kCoax = {
    "Coax", "Coax", "Coax  ", 6060, 840, 9030, 3195,
    "Linedat", "Coax figures", 600, 480, 8295, 2295,
    "Linedata.txt", "Linedata.txt missing", false};
// clang-format on

namespace {
// The texts are laid out in columns for a window 60 characters wide.
QFont TextFont() {
    QFont f;
    f.setFamilies({"Liberation Mono", "DejaVu Sans Mono", "Courier New"});
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(9);
    return f;
}
} // namespace

QString DecodeHelpText(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8); // an initial byte order mark is dropped
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

namespace {

// Up to `most` bytes of a plain file, and whether there is more; false when
// it cannot be read. Opened without blocking, so that a pipe or a device of
// that name cannot hang the program, and checked as opened, so that no other
// file can take its place between a check and the opening.
bool ReadPlainFile(const std::filesystem::path &file, qint64 most, QByteArray &bytes, bool &more) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bytes.clear();
    more = false;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(buffer, n);
        if (bytes.size() > most) {
            bytes.truncate(most);
            more = true;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// Drops an incomplete UTF-8 sequence at the end of `bytes`, which a cut can
// leave and which would make the whole text read as Latin-1.
void EndOnWholeCharacter(QByteArray &bytes) {
    qsizetype lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0) return;
    const uchar c = uchar(bytes[lead - 1]);
    const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (bytes.size() - (lead - 1) < length) bytes.truncate(lead - 1);
}

// Breaks lines longer than kLongestHelpLine into pieces of that length.
QString BreakLongLines(const QString &text) {
    QString out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        for (qsizetype k = start; k < end; k += kLongestHelpLine) {
            if (k > start) out += QLatin1Char('\n');
            out += QStringView(text).mid(k, std::min(kLongestHelpLine, end - k));
        }
        if (end < text.size()) out += QLatin1Char('\n');
        start = end + 1;
    }
    return out;
}

// Up to `most` bytes of a copy built into the program, and whether there is
// more; false when there is no such copy.
bool ReadBuiltIn(const QString &path, qint64 most, QByteArray &bytes, bool &more) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes = f.read(most + 1);
    more = bytes.size() > most;
    if (more) bytes.truncate(most);
    return true;
}

} // namespace

QString ReadHelpFile(const char *file, const QString &missing, const QString &folder) {
    QByteArray bytes;
    bool more = false;
    // The built-in copies (":/...") are no files of the system; they are
    // named exactly.
    const bool read =
        folder.startsWith(QLatin1Char(':'))
            ? ReadBuiltIn(QDir(folder).filePath(QString::fromUtf8(file)), kMostHelpBytes, bytes,
                          more)
            : ReadPlainFile(ResolveName(file, QFile::encodeName(folder).toStdString()),
                            kMostHelpBytes, bytes, more);
    if (!read || bytes.size() < kShortestHelpFile)
        return missing;
    if (more) EndOnWholeCharacter(bytes);
    QString text = DecodeHelpText(bytes);
    text = BreakLongLines(text);
    if (more)
        text += QStringLiteral("\n\n[%1 is larger than 1 MiB: the rest of it was left out.]")
                    .arg(QString::fromUtf8(file));
    return text;
}

TextWindow::TextWindow(const TextWindowKind &kind, QWidget *parent)
    : QWidget(parent), kind_(kind), box_(new QPlainTextEdit(this)) {
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (kind.maximize) flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose); // closing unloads; the next showing reads the file anew
    setObjectName(kind.name);
    setWindowTitle(kind.designTitle);
    box_->setObjectName(kind.box);
    box_->setAccessibleName(kind.spoken);
    box_->setGeometry(Twips(kind.boxLeft, kind.boxTop, kind.boxWidth, kind.boxHeight));
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long lines wrap
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box_->setFont(TextFont());
    // The size is that of the window's inside; the box keeps its margins
    // (resizeEvent).
    const QRect place = OpeningPlace();
    move(place.topLeft());
    resize(place.size());
    Form_Load();
}

QRect TextWindow::OpeningPlace() const {
    // The box's text area is its height less frame and document margins.
    const int chrome =
        2 * (box_->frameWidth() + static_cast<int>(box_->document()->documentMargin()));
    const int wanted = kReadableLines * QFontMetrics(box_->font()).lineSpacing() + chrome;
    QRect place(Px(kind_.left), Px(kind_.top), Px(kind_.width),
                Px(kind_.height) + std::max(0, wanted - box_->height()));
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return place;
    const QRect room = screen->availableGeometry();
    place.setHeight(std::min(place.height(), room.height()));
    place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
    return place;
}

void TextWindow::Form_Load() {
    // The directory in the caption is the one the file is read from, or the
    // words "built into VARNOK" for the program's own copy.
    const QString folder = ReadingFolder(kind_.file, InstalledDataFolder());
    setWindowTitle(kind_.word + FolderName(folder));
    box_->setPlainText(ReadHelpFile(kind_.file, kind_.missing, folder));
}

void TextWindow::keyPressEvent(QKeyEvent *event) {
    // The text box leaves Escape to the window.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void TextWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The box keeps the margins it has at the design size, so a larger
    // (maximized) window shows more of the text.
    const int right = Px(kind_.width) - Px(kind_.boxLeft) - Px(kind_.boxWidth);
    const int bottom = Px(kind_.height) - Px(kind_.boxTop) - Px(kind_.boxHeight);
    const QRect place = Twips(kind_.boxLeft, kind_.boxTop, kind_.boxWidth, kind_.boxHeight);
    box_->setGeometry(place.x(), place.y(), std::max(width() - place.x() - right, 0),
                      std::max(height() - place.y() - bottom, 0));
}

} // namespace varnok
