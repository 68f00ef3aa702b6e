#include "files/lists.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QLocale>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <vector>

#include "core/resolve.h"
#include "ui/toolkit.h"

namespace varnok {

namespace fs = std::filesystem;

namespace {
constexpr int kPathRole = Qt::UserRole; // full path of a directory list entry
constexpr int kNameRole = Qt::UserRole; // a file list entry's name in the system's bytes
constexpr std::string_view kDataExtension = ".dat";
const QString kIndent = QStringLiteral("  ");
} // namespace

DriveList::DriveList(QWidget *parent) : QComboBox(parent) {
    QStringList mounted;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            mounted << volume.rootPath();
    const QString current = CurrentDrive(QStorageInfo(QDir::currentPath()).rootPath());
    const QStringList roots = DriveRoots(mounted, current);
    addItems(roots);
    setCurrentIndex(static_cast<int>(roots.indexOf(current)));
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (Change) Change();
    });
}

QString CurrentDrive(const QString &root) {
    return root.isEmpty() ? QStringLiteral("/") : root;
}

QStringList DriveRoots(const QStringList &mounted, const QString &current) {
    QStringList roots = mounted;
    roots << QStringLiteral("/") << current;
    roots.removeAll(QString());
    roots.removeDuplicates();
    roots.sort();
    return roots;
}

DirList::DirList(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { SetPath(item->data(kPathRole).toString()); });
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (Click) Click();
    });
}

void DirList::SetPath(const QString &path) {
    const QString absolute = QDir(path).absolutePath();
    if (!QFileInfo(absolute).isDir()) return;
    const bool changed = absolute != path_;
    path_ = absolute;
    Refresh();
    if (changed && Change) Change();
}

void DirList::Refresh() {
    clear();
    QStringList chain; // root first, the path last
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [this](const QIcon &icon, int depth, const QString &name, const QString &full) {
        auto *item = new QListWidgetItem(icon, kIndent.repeated(depth) + name, this);
        item->setData(kPathRole, full);
    };
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString name = depth == 0 ? chain[0] : QFileInfo(chain[depth]).fileName();
        add(open, depth, name, chain[depth]);
    }
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    const QDir dir(path_);
    for (const QString &name :
         dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(closed, static_cast<int>(chain.size()), name, dir.filePath(name));
}

FileList::FileList(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (Click) Click();
    });
}

void FileList::SetPath(const QString &path) {
    path_ = QDir(path).absolutePath();
    clearSelection();
    Refresh();
}

void FileList::Refresh() {
    const int selected = ListIndex();
    const std::string keep = selected >= 0 ? EntryName(selected) : std::string();
    clear();
    // Read by the system's bytes: QDir leaves out names that are no UTF-8.
    // Plain files and links to them, not hidden, ending in ".dat" in any case.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(QFile::encodeName(path_).toStdString(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        std::error_code type;
        if (name.starts_with('.') || name.size() <= kDataExtension.size() ||
            !SameNameIgnoringCase(name.substr(name.size() - kDataExtension.size()),
                                  kDataExtension) ||
            !it->is_regular_file(type))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const int order =
            QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    for (const std::string &name : names) {
        auto *item = new QListWidgetItem(QString::fromStdString(name), this);
        item->setData(kNameRole, QByteArray::fromStdString(name));
        if (name == keep) item->setSelected(true);
    }
}

int FileList::ListIndex() const {
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QString FileList::Entry(int index) const {
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
}

std::string FileList::EntryName(int index) const {
    const QListWidgetItem *entry = item(index);
    return entry ? entry->data(kNameRole).toByteArray().toStdString() : std::string();
}

PickerWindow::PickerWindow(QWidget *main, const char *name, const char *caption, int width,
                           int height)
    : QWidget(main, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(width), Px(height));
    setFont(Face(kDefaultPt)); // a window does not take the main window's font by itself

    File1 = new FileList(this);
    File1->setObjectName("File1");
    File1->setAccessibleName("Data files");
    Dir1 = new DirList(this);
    Dir1->setObjectName("Dir1");
    Dir1->setAccessibleName("Folders");
    Drive1 = new DriveList(this);
    Drive1->setObjectName("Drive1");
    Drive1->setAccessibleName("Drives");
    Label1 = new QLabel("Double click to change directory", this);
    Label1->setObjectName("Label1");
    // Under the directory list, ending where it ends, with the room to its
    // left that the whole caption needs.
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    // Nothing changes: the window goes as after its own button, kept for the
    // next time.
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::hide);

    Dir1->SetPath(QDir::currentPath());
    File1->SetPath(Dir1->Path());
    Drive1->Change = [this] { Drive1_Change(); };
    Dir1->Change = [this] { Dir1_Change(); };
}

void PickerWindow::Place(QRect file, QRect dir, QRect drive, QRect label, QRect cancel) {
    File1->setGeometry(file);
    Dir1->setGeometry(dir);
    Drive1->setGeometry(drive);
    Label1->setGeometry(label);
    CancelButton->setGeometry(cancel);
}

void PickerWindow::keyPressEvent(QKeyEvent *event) {
    // The keys the children leave: a list passes Enter on after it has
    // acted on it, a button without a default role does not take it.
    switch (event->key()) {
    case Qt::Key_Escape:
        CancelButton->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *focus = focusWidget();
        if (auto *button = qobject_cast<QPushButton *>(focus)) {
            button->click();
        } else if (focus != Dir1 && focus != Drive1) {
            Accept(focus == File1);
        }
        return;
    }
    default:
        QWidget::keyPressEvent(event);
    }
}

void PickerWindow::Drive1_Change() {
    // A drive's current directory: the program's own where it lies on that
    // drive, else the drive's root.
    const QString drive = Drive1->Drive();
    if (drive.isEmpty()) return;
    const QString cwd = QDir::currentPath();
    Dir1->SetPath(CurrentDrive(QStorageInfo(cwd).rootPath()) == drive ? cwd : drive);
}

void PickerWindow::Dir1_Change() {
    File1->SetPath(Dir1->Path());
}

void PickerWindow::closeEvent(QCloseEvent *event) {
    closed_ = true;
    QWidget::closeEvent(event);
}

void PickerWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (shown_) {
        Dir1->Refresh();
        File1->Refresh();
    }
    shown_ = true;
}

QString FileFailure(const char *verb, const std::filesystem::path &file, const std::string &why) {
    return QStringLiteral("Could not %1 \"%2\": %3.")
        .arg(QString::fromUtf8(verb), QString::fromStdString(file.string()),
             QString::fromStdString(why));
}

QString TextsCutByBoxes(const Global &g, const std::filesystem::path &file) {
    auto cut = [](const StateValue &v) {
        return v.IsText() && QString::fromStdString(v.AsText()).size() > kLongestBoxText;
    };
    // A data file (64 KiB at most) has room for one such text.
    bool field = false;
    for (int band = kFirstBand; band <= kLastBand; ++band)
        for (BandColumn Global::*column : kFileBandColumns)
            field = field || cut((g.*column)[band]);
    for (StateValue Global::*cell : kFeedlineCells)
        field = field || cut(g.*cell);
    if (!cut(g.DescText) && !field) return {};
    return QStringLiteral("%1 in \"%2\" is longer than a box holds (%3 characters): the box "
                          "shows only its start, and what is saved from the box is cut the same "
                          "way.")
        .arg(cut(g.DescText) ? "The description" : "A field", QString::fromStdString(file.string()),
             QLocale(QLocale::English).toString(kLongestBoxText));
}

} // namespace varnok
