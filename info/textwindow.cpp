#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStringDecoder>
#include <algorithm>

#include "core/resolve.h"
#include "info/textwindow.h"
#include "ui/datafolder.h"
#include "ui/toolkit.h"

namespace varnok {

// clang-format off
const TextWindowKind kIntro = {
    "Intro", "", "Help  ", 5055, 5340, 8160, 3195,
    "HELP", 480, 120, 7335, 2895,
    "Helpplot.txt", "helpplot.txt missing", false};
const TextWindowKind kParallel = {
    "Parallel", "Parallel lines", "Parallel  ", 6060, 4350, 9030, 3195,
    "Linedat", 480, 360, 8175, 2175,
    "LinedataP.txt", "LinedataP.txt missing", true};
const TextWindowKind kCoax = {
    "Coax", "Coax", "Coax  ", 6060, 840, 9030, 3195,
    "Linedat", 600, 480, 8295, 2295,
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

QString ReadHelpFile(const char *file, const QString &missing, const QString &folder) {
    QFile f(QFile::decodeName(ResolveName(file, QFile::encodeName(folder).toStdString()).c_str()));
    if (!f.open(QIODevice::ReadOnly) || f.size() < kShortestHelpFile) return missing;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return missing;
    return DecodeHelpText(bytes);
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
    // The size is that of the window's inside, so the text box fits whole.
    move(Px(kind.left), Px(kind.top));
    resize(Px(kind.width), Px(kind.height));

    box_->setObjectName(kind.box);
    box_->setGeometry(Twips(kind.boxLeft, kind.boxTop, kind.boxWidth, kind.boxHeight));
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long lines wrap
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box_->setFont(TextFont());
    Form_Load();
}

void TextWindow::Form_Load() {
    // The directory in the caption is the one the file is read from.
    const QString folder = ReadingFolder(kind_.file, InstalledDataFolder());
    setWindowTitle(kind_.word + QDir::toNativeSeparators(folder));
    box_->setPlainText(ReadHelpFile(kind_.file, kind_.missing, folder));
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
