// Printing an image of a window.
#pragma once

class QPagedPaintDevice;
class QWidget;

namespace varnok {

// Prints one page on `printer` (a printer or a PDF writer) with the image of
// `window` as it is on the screen (its client area with menu bar and status
// line), as large as the printable area allows with its proportions kept,
// centred across the page and at its top. Returns false when the printer
// cannot start or finish the page.
bool PrintWindowImage(QWidget *window, QPagedPaintDevice &printer);

} // namespace varnok
