// The Open window: drive, directory and file lists and a LOAD button.
#pragma once

#include <QWidget>

class VARNOK;

namespace varnok {

class OpenForm : public QWidget {
  public:
    explicit OpenForm(VARNOK *main);
};

} // namespace varnok
