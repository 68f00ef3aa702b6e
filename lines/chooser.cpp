#include "lines/chooser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/noresult.h"
#include "core/numtext.h"
#include "lines/fill.h"
#include "lines/tablefiles.h"
#include "ui/toolkit.h"

namespace varnok {

namespace {

constexpr int kLineRole = Qt::UserRole; // index into the table's lines; none on a heading

bool IsHeading(const QTreeWidgetItem *item) {
    return item && !item->parent();
}

QTableWidgetItem *Cell(const QString &text, Qt::Alignment align) {
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(align | Qt::AlignVCenter);
    return cell;
}

// A loss figure as the window shows it: three significant digits, "*" when it
// lies outside the line's tabulated frequencies.
QString LossText(double db, bool extrapolated) {
    const QString text = QString::fromStdString(BoxForm(RoundSignificant(db, kLossDigits)));
    return extrapolated ? text + " *" : text;
}

QLabel *WrappedLabel(const char *name, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText); // names and sources are the user's text
    return label;
}

} // namespace

LineList::LineList(QWidget *parent) : QTreeWidget(parent) {}

QModelIndex LineList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Nothing folds, so left and right have nothing to do; in a tree, left
    // would go up to the heading.
    if (action == MoveLeft || action == MoveRight) return currentIndex();
    const QModelIndex to = QTreeWidget::moveCursor(action, modifiers);
    if (!to.isValid() || to.parent().isValid()) return to;
    // A heading: the line beyond it in the direction of travel, or, at the
    // top of the list, the line below it.
    const bool up = action == MoveUp || action == MovePrevious || action == MovePageUp;
    const QModelIndex beyond = up ? indexAbove(to) : indexBelow(to);
    if (beyond.isValid()) return beyond;
    const QModelIndex below = indexBelow(to);
    return below.isValid() ? below : currentIndex();
}

FeedlineChooser::FeedlineChooser(QWidget *main, LineTable table, const QString &shippedTrouble,
                                 const QString &tableFrom)
    : QDialog(main), table_(std::move(table)) {
    setObjectName("FeedlineChooser");
    setWindowTitle("Choose feedline");
    setAttribute(Qt::WA_DeleteOnClose); // the next opening reads the tables anew
    setSizeGripEnabled(true);
    setFont(Face(kDefaultPt));

    notice_ = WrappedLabel("FeedlineNotice", this);
    if (!shippedTrouble.isEmpty())
        notice_->setText(shippedTrouble + (table_.lines.empty()
                                               ? " There are no lines to list."
                                               : " The list holds only your own lines."));
    notice_->setVisible(!shippedTrouble.isEmpty());

    filter_ = new QLineEdit(this);
    filter_->setObjectName("FeedlineFilter");
    filter_->setAccessibleName("Filter: words of the line's name");
    filter_->setPlaceholderText("Part of a name: LMR, 213, window ...");
    filter_->setClearButtonEnabled(true);
    filter_->installEventFilter(this);
    auto *filterLabel = new QLabel("&Filter:", this);
    filterLabel->setBuddy(filter_);

    list_ = new LineList(this);
    list_->setObjectName("FeedlineList");
    list_->setAccessibleName("Feedlines");
    list_->setColumnCount(3);
    list_->setHeaderLabels({"Line", "ZR", "VF"});
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setExpandsOnDoubleClick(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    list_->setMinimumWidth(Px(6000));

    name_ = WrappedLabel("FeedlineName", this);
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    figures_ = WrappedLabel("FeedlineFigures", this);

    losses_ = new QTableWidget(int(std::size(kChooserBands)), 4, this);
    losses_->setObjectName("FeedlineLosses");
    losses_->setAccessibleName("Matched loss at the bands");
    losses_->setHorizontalHeaderLabels({"Band", "MHz", "dB/100 ft", "dB/100 m"});
    losses_->verticalHeader()->hide();
    losses_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    losses_->setSelectionMode(QAbstractItemView::NoSelection);
    losses_->setFocusPolicy(Qt::NoFocus);
    losses_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    losses_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    losses_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    losses_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    losses_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    losses_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int r = 0; r < int(std::size(kChooserBands)); ++r) {
        losses_->setItem(r, 0, Cell(kChooserBands[r].name, Qt::AlignLeft));
        losses_->setItem(
            r, 1, Cell(QString::fromStdString(BoxForm(kChooserBands[r].mhz)), Qt::AlignRight));
        losses_->setItem(r, 2, Cell("", Qt::AlignRight));
        losses_->setItem(r, 3, Cell("", Qt::AlignRight));
    }
    // The figure columns wide enough for the longest figure ("0.0197 *"), so
    // the table keeps its size from line to line.
    const int figureWidth = losses_->fontMetrics().horizontalAdvance("00.0000 *") + Px(120);
    for (int column : {2, 3}) {
        losses_->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        losses_->horizontalHeader()->resizeSection(column, figureWidth);
    }

    note_ = WrappedLabel("FeedlineExtrapolated", this);
    source_ = WrappedLabel("FeedlineSource", this);
    auto *typical = WrappedLabel("FeedlineTypical", this);
    typical->setText("The figures are typical for new, dry line. A maker's data sheet for your "
                     "cable beats them; allow more for age, moisture and connectors.");
    fill_ = WrappedLabel("FeedlineFill", this);

    use_ = new QPushButton("&Use", this);
    use_->setObjectName("FeedlineUse");
    use_->setDefault(true); // Enter anywhere but on Close
    use_->setToolTip("Fill in ZR, VF and DB/100 @ MHz of the main window");
    close_ = new QPushButton("&Close", this);
    close_->setObjectName("FeedlineClose");
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    auto *left = new QVBoxLayout;
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    left->addLayout(filterRow);
    left->addWidget(list_, 1);
    auto *from = WrappedLabel("FeedlineTableFrom", this);
    from->setText(tableFrom);
    from->setVisible(!tableFrom.isEmpty());
    left->addWidget(from);

    auto *right = new QVBoxLayout;
    right->addWidget(name_);
    right->addWidget(figures_);
    right->addWidget(losses_);
    right->addWidget(note_);
    right->addWidget(source_);
    right->addWidget(typical);
    right->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 0);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(fill_, 1);
    buttons->addWidget(use_, 0, Qt::AlignBottom);
    buttons->addWidget(close_, 0, Qt::AlignBottom);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(notice_);
    outer->addLayout(middle, 1);
    outer->addLayout(buttons);

    FillList();
    connect(filter_, &QLineEdit::textChanged, this, [this] { Filter_Change(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { List_Change(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!IsHeading(item) && Chosen()) use_->click();
    });
    Filter_Change(); // chooses the first line
    filter_->setFocus();
    resize(Px(13500), Px(7200));
}

void FeedlineChooser::FillList() {
    coax_ = new QTreeWidgetItem(list_, {"Coax"});
    parallel_ = new QTreeWidgetItem(list_, {"Parallel lines"});
    for (QTreeWidgetItem *heading : {coax_, parallel_}) {
        heading->setFlags(Qt::ItemIsEnabled); // not a line: cannot be chosen
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        heading->setFirstColumnSpanned(true);
    }
    for (std::size_t i = 0; i < table_.lines.size(); ++i) {
        const Feedline &line = table_.lines[i];
        auto *item = new QTreeWidgetItem(line.group == LineGroup::Parallel ? parallel_ : coax_);
        item->setText(0, TableText(line.name));
        item->setText(1, QString::fromStdString(BoxForm(line.z0)));
        item->setText(2, QString::fromStdString(BoxForm(line.vf)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, TableText(line.name));
        item->setData(0, kLineRole, int(i));
    }
    list_->expandAll();
}

const Feedline *FeedlineChooser::Chosen() const {
    const QTreeWidgetItem *item = list_->currentItem();
    if (!item || item->isHidden() || IsHeading(item)) return nullptr;
    return &table_.lines.at(std::size_t(item->data(0, kLineRole).toInt()));
}

void FeedlineChooser::Filter_Change() {
    // A line is shown when each word of the filter is in its name or group.
    const QStringList words = filter_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QTreeWidgetItem *first = nullptr;
    for (QTreeWidgetItem *heading : {coax_, parallel_}) {
        bool any = false;
        for (int i = 0; i < heading->childCount(); ++i) {
            QTreeWidgetItem *item = heading->child(i);
            const QString haystack = item->text(0) + " " + heading->text(0);
            const bool shown = std::all_of(words.begin(), words.end(), [&](const QString &w) {
                return haystack.contains(w, Qt::CaseInsensitive);
            });
            item->setHidden(!shown);
            if (shown && !first) first = item;
            any = any || shown;
        }
        heading->setHidden(!any);
    }
    const QTreeWidgetItem *current = list_->currentItem();
    if (!current || current->isHidden() || IsHeading(current)) list_->setCurrentItem(first);
    List_Change(); // also when the current item stays
}

void FeedlineChooser::List_Change() {
    QTreeWidgetItem *current = list_->currentItem();
    if (IsHeading(current)) {
        // A click on a heading chooses its first line.
        for (int i = 0; i < current->childCount(); ++i)
            if (!current->child(i)->isHidden()) {
                list_->setCurrentItem(current->child(i)); // runs List_Change again
                return;
            }
    }
    if (current && !current->isHidden()) list_->scrollToItem(current);
    ShowFigures(Chosen());
    ShowPreview();
}

void FeedlineChooser::ShowFigures(const Feedline *line) {
    use_->setEnabled(line != nullptr);
    if (!line) {
        name_->setText(table_.lines.empty() ? "No lines to list." : "No line matches the filter.");
        figures_->clear();
        for (int r = 0; r < losses_->rowCount(); ++r) {
            losses_->item(r, 2)->setText("");
            losses_->item(r, 3)->setText("");
        }
        note_->hide();
        source_->clear();
        return;
    }
    name_->setText(TableText(line->name));
    figures_->setText(QStringLiteral("ZR %1 ohms, VF %2")
                          .arg(QString::fromStdString(BoxForm(line->z0)),
                               QString::fromStdString(BoxForm(line->vf))));
    bool extrapolated = false;
    for (int r = 0; r < losses_->rowCount(); ++r) {
        QString perFoot = "-", perMetre = "-";
        try {
            const TableLoss loss = LossAt(*line, kChooserBands[r].mhz);
            perFoot = LossText(loss.dbPer100Ft, loss.extrapolated);
            perMetre = LossText(DbPer100Metres(loss.dbPer100Ft), loss.extrapolated);
            extrapolated = extrapolated || loss.extrapolated;
        } catch (const NoResult &) {
            // shown as "-": no figure there
        }
        losses_->item(r, 2)->setText(perFoot);
        losses_->item(r, 3)->setText(perMetre);
    }
    note_->setText(
        QStringLiteral("* outside the frequencies the table gives for this line: %1, "
                       "so less certain.")
            .arg(line->fit ? "from the line's fit" : "the nearest two figures carried on"));
    note_->setVisible(extrapolated);
    const QString where =
        QStringLiteral("%1, line %2").arg(TableText(line->file)).arg(line->lineNumber);
    source_->setText(line->source.empty()
                         ? QStringLiteral("Source: not stated (%1)").arg(where)
                         : QStringLiteral("Source: %1 (%2)").arg(TableText(line->source), where));
}

void FeedlineChooser::ShowPreview() {
    const Feedline *line = Chosen();
    fill_->setText(line && Preview ? Preview(*line) : QString());
}

void FeedlineChooser::ShowUsed(const QString &what) {
    fill_->setText(what);
}

void FeedlineChooser::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    // The band shown in the main window may have changed while it was active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowPreview();
}

bool FeedlineChooser::eventFilter(QObject *watched, QEvent *event) {
    // The filter box hands the keys that move in a list to the list, so a
    // user can type a few letters and pick with the arrows.
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(list_, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace varnok
