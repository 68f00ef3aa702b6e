// A window that shows one reference text from the current directory.
#pragma once

#include <QWidget>

namespace varnok {

class TextWindow : public QWidget {
  public:
    explicit TextWindow(QWidget *parent = nullptr);
};

} // namespace varnok
