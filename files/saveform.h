// The Save-as window: a name box, drive, directory and file lists and a SAVE button.
#pragma once

#include <QWidget>

class VARNOK;

namespace varnok {

class SaveForm : public QWidget {
  public:
    explicit SaveForm(VARNOK *main);
};

} // namespace varnok
