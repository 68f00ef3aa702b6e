// Help and feedline reference windows, About and Print.
#include "app/varnok.h"
#include "info/textwindow.h"

using namespace varnok;

varnok::TextWindow::TextWindow(QWidget *parent) : QWidget(parent) {}

void VARNOK::mnuPrint_Click() {}
void VARNOK::mnuParallel_Click() {}
void VARNOK::mnuCoax_Click() {}
void VARNOK::mnuIntro_Click() {}
void VARNOK::mnuAbout_Click() {}
