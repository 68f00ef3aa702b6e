// Helpers of the tests that need no window: a fresh working folder, whole
// files, the golden data files, and the number forms the program writes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testutil {

// Runs each test in an empty temporary folder, which is the current directory
// while the test runs.
class Folder {
  public:
    Folder() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~Folder() { QDir::setCurrent(old_); }
    QString Path() const { return dir_.path(); }
    QString File(const QString &name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    QString old_;
};

// Writes a whole file; false when it cannot.
inline bool Put(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray Contents(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A data file of tests/golden/, as the writer must write it byte for byte.
inline QByteArray Golden(const char *name) {
    QFile f(QStringLiteral(VARNOK_SOURCE_DIR "/tests/golden/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("no golden file %s", name);
    return f.readAll();
}

// A text file of `lines` lines and `bytes` bytes in all (notes, not data):
// each line "Log k: 14.2 MHz, 59" padded with dots to its share of the bytes.
inline QByteArray TextOfLines(int lines, int bytes) {
    QByteArray out;
    for (int k = 1; k <= lines; ++k) {
        const qsizetype width = qsizetype(qint64(bytes) * k / lines) - out.size() - 1;
        out += ("Log " + QByteArray::number(k) + ": 14.2 MHz, 59").leftJustified(width, '.');
        out += '\n';
    }
    return out;
}

// `size` bytes of binary garbage, the same every time (a linear congruential
// sequence, top byte of each step).
inline QByteArray Garbage(int size) {
    QByteArray out(size, '\0');
    quint32 x = 12345;
    for (char &c : out) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return out;
}

// A number in the forms the program writes it: in a box, in a data file, and
// with a blank or "-" before it (the middle chart label).
struct NumberForms {
    const char *name;
    double value;
    const char *box, *file, *blankBefore;
};
inline constexpr NumberForms kNumberForms[] = {
    {"whole", 7.0, "7", " 7 ", " 7"},
    {"below one: no leading 0 in a file", 0.91, "0.91", " .91 ", " .91"},
    {"negative below one", -0.5, "-0.5", "-.5 ", "-.5"},
    {"negative whole", -300.0, "-300", "-300 ", "-300"},
    {"zero", 0.0, "0", " 0 ", " 0"},
    {"mid frequency", 7.2, "7.2", " 7.2 ", " 7.2"},
    {"large", 1e20, "1E+20", " 1E+20 ", " 1E+20"},
};

} // namespace testutil
