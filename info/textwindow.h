// A window that shows one reference text from the current directory, or from
// the installed data folder when the current directory has no such file, or
// else from the copy built into the program: the introduction (Intro),
// parallel-line data (Parallel) or coax data (Coax).
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace varnok {

// What tells the three text windows apart. Places are in twips.
struct TextWindowKind {
    const char *name;        // the window's objectName: "Intro"
    const char *designTitle; // caption before loading
    const char *word;        // caption word put before the directory: "Help  "
    int left, top, width, height;
    const char *box;    // the text box's objectName
    const char *spoken; // the text box's name for a screen reader
    int boxLeft, boxTop, boxWidth, boxHeight;
    const char *file;    // read from the current directory or the installed data folder
    const char *missing; // shown in place of a file of fewer than 10 bytes
    bool maximize;       // has a maximize button
};

extern const TextWindowKind kIntro;
extern const TextWindowKind kParallel;
extern const TextWindowKind kCoax;

// The lines of text a window's box shows at least when it opens, where the
// screen has the room (the design sizes show eight): it opens at its design
// place and width, that much taller, and moved up as far as the screen
// needs.
inline constexpr int kReadableLines = 30;

// A file shorter than this is taken as missing.
inline constexpr qint64 kShortestHelpFile = 10;

// The text of a help file's bytes: UTF-8 where the bytes are valid UTF-8,
// otherwise Latin-1 (every byte one character). Line ends CR LF, CR and LF all
// become one line break.
QString DecodeHelpText(const QByteArray &bytes);

// The most of a help file a window shows; no help text comes near it.
inline constexpr qint64 kMostHelpBytes = 1 << 20;

// Lines longer than this are shown in pieces of this length: a text box lays
// out a line as a whole, and a megabyte on one line would stall the window
// for seconds.
inline constexpr qsizetype kLongestHelpLine = 4096;

// What a text window shows for `file` in `folder` (the current directory when
// empty; a built-in resource folder, ":/varnok", is read too): the file's text, or `missing` when it has fewer than 10 bytes, does
// not exist, cannot be read or is no plain file (a pipe or a device is never
// waited on). Of a file larger than kMostHelpBytes the first kMostHelpBytes
// are shown, with a last line that says the rest was left out.
QString ReadHelpFile(const char *file, const QString &missing, const QString &folder = {});

class TextWindow : public QWidget {
    Q_OBJECT

  public:
    // Creates and loads the window (its Form_Load runs here). A window with a
    // parent stays a window of its own on the desktop and goes with the parent.
    explicit TextWindow(const TextWindowKind &kind, QWidget *parent = nullptr);

    QPlainTextEdit *Box() const { return box_; }

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // Escape closes, as in every window

  private:
    void Form_Load();
    // The design place, as tall as kReadableLines need and within the
    // screen's room.
    QRect OpeningPlace() const;

    const TextWindowKind &kind_;
    QPlainTextEdit *box_;
};

} // namespace varnok
