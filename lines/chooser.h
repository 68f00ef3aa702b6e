// The cable chooser window: the lines of the feedline tables, grouped coax and
// parallel, with a filter box; for the chosen line its ZR, VF and matched loss
// at the HF bands and 6 m, per 100 ft and per 100 m, and where the figures
// come from. Use (Enter) fills the main window's feedline boxes; what it
// writes is the panel's (LinesPanel), this window only shows.
#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <functional>

#include "core/linetable.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace varnok {

// The list of lines: two group headings with the lines under them. The arrow
// keys pass over the headings, so the current item is a line whenever the
// filter leaves one.
class LineList : public QTreeWidget {
    Q_OBJECT
  public:
    explicit LineList(QWidget *parent);

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

// The bands whose loss the window shows.
struct ChooserBand {
    const char *name;
    double mhz;
};
inline constexpr ChooserBand kChooserBands[] = {
    {"160 m", 1.8}, {"80 m", 3.5}, {"40 m", 7},    {"30 m", 10.1}, {"20 m", 14},
    {"17 m", 18.1}, {"15 m", 21},  {"12 m", 24.9}, {"10 m", 28},   {"6 m", 50},
};

class FeedlineChooser : public QDialog {
    Q_OBJECT
  public:
    // `shippedTrouble`: why the shipped table is not listed; empty when it is.
    // `tableFrom`: where the lines listed were read, shown under the list.
    FeedlineChooser(QWidget *main, LineTable table, const QString &shippedTrouble,
                    const QString &tableFrom = {});

    // The line whose figures are shown; nullptr when the list shows none.
    const Feedline *Chosen() const;
    QPushButton *UseButton() const { return use_; }

    // What Use would write for a line, in words; asked whenever the chosen
    // line changes or the window becomes active (the band may have changed).
    std::function<QString(const Feedline &)> Preview;
    // Shows the preview of the chosen line anew.
    void ShowPreview();
    // Says what Use wrote, in place of the preview.
    void ShowUsed(const QString &what);

  protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void FillList();
    void Filter_Change();
    void List_Change();
    void ShowFigures(const Feedline *line);

    LineTable table_;
    QLabel *notice_;
    QLineEdit *filter_;
    LineList *list_;
    QTreeWidgetItem *coax_, *parallel_;
    QLabel *name_, *figures_, *source_, *note_, *fill_;
    QTableWidget *losses_;
    QPushButton *use_, *close_;
};

} // namespace varnok
