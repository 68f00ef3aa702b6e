// The text size the user chose (View, Text size): 100, 125, 150 or 200 per
// cent, remembered in the settings file. Qt scales every window as a whole
// by it (QT_SCALE_FACTOR), so the main window's fixed layout, its chart and
// every other window grow together and nothing is clipped. Qt takes the
// factor when it starts: a new size applies from the next start.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <array>

namespace varnok {

inline constexpr std::array<int, 4> kTextSizes = {100, 125, 150, 200};

// The remembered size in per cent; 100 when none or one not offered is kept.
int RememberedTextSize();
void RememberTextSize(int percent);
// Before QApplication is made: sets QT_SCALE_FACTOR from the remembered size,
// unless the user's environment already sets a scale of its own.
void ApplyRememberedTextSize();
// The environment for VARNOK started again: this one, less the scale that
// ApplyRememberedTextSize set, so that the new start takes the size afresh.
QProcessEnvironment EnvironmentForRestart();

} // namespace varnok
