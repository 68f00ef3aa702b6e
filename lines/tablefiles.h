// The feedline tables as the cable chooser reads them: Feedlines.txt, which
// comes with the program, from the working folder when the user keeps a copy
// there, else from the installed data folder, else from the copy built into
// the program; and the user's own lines in Feedlines-user.txt, from the
// working folder only, when there is one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/linetable.h"

namespace varnok {

// The shipped table is a few kilobytes; a file far larger is not a table.
inline constexpr qint64 kLargestLineTableFile = 1 << 20;

struct ChooserTables {
    LineTable table;        // the shipped lines, then the user's
    QString shippedTrouble; // why Feedlines.txt was not read; empty when it was
    QString shippedFrom;    // where the lines listed come from, in a sentence or two
    // Each thing to tell the user once: a user file that is there but was not
    // read, and every row of either file that was skipped, naming file and line.
    QStringList trouble;
};

// Reads both files, each only when it is a regular file (a FIFO or device of
// that name would block or never end) of at most kLargestLineTableFile bytes.
ChooserTables LoadChooserTables();

// Text from a table file: UTF-8 where the bytes are valid UTF-8, else Latin-1.
QString TableText(const std::string &bytes);

} // namespace varnok
