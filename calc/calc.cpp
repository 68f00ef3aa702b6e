// The line figures of one frequency and the impedance calculator.
#include <QLineEdit>

#include "app/numtext.h"
#include "app/varnok.h"
#include "linemath/feedline.h"

using namespace varnok;

void VARNOK::CZTI() {}
double VARNOK::FICALC(double LNZ1, double ZINR1, double ZINX1) { return Swr(LNZ1, ZINR1, ZINX1); }
void VARNOK::LineLoss(int) {}
void VARNOK::CalcVolts() {}
void VARNOK::LAMDA_LostFocus() {}
void VARNOK::Command4_Click() {}
void VARNOK::Command5_Click() {}
