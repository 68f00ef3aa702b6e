#include "files/lists.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStorageInfo>
#include <QStyle>

#include "ui/toolkit.h"

namespace varnok {

namespace {
constexpr int kPathRole = Qt::UserRole; // full path of a directory list entry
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
    const QString keep = selected >= 0 ? Entry(selected) : QString();
    clear();
    // Without QDir::CaseSensitive the pattern ignores case: x.DAT and x.Dat are listed.
    addItems(QDir(path_).entryList({QStringLiteral("*.dat")}, QDir::Files,
                                   QDir::Name | QDir::IgnoreCase));
    if (!keep.isEmpty())
        for (QListWidgetItem *item : findItems(keep, Qt::MatchExactly | Qt::MatchCaseSensitive))
            item->setSelected(true);
}

int FileList::ListIndex() const {
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

QString FileList::Entry(int index) const {
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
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

    Dir1->SetPath(QDir::currentPath());
    File1->SetPath(Dir1->Path());
    Drive1->Change = [this] { Drive1_Change(); };
    Dir1->Change = [this] { Dir1_Change(); };
}

void PickerWindow::Place(QRect file, QRect dir, QRect drive, QRect label) {
    File1->setGeometry(file);
    Dir1->setGeometry(dir);
    Drive1->setGeometry(drive);
    Label1->setGeometry(label);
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

} // namespace varnok
