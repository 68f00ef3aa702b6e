/*
 * Stores the chosen text size in the settings, turns it into QT_SCALE_FACTOR before Qt starts, and
 * removes that variable again for a restart, but only if this code set it.
 */
#include "ui/textsize.h"

#include <algorithm>

#include "ui/settings.h"

namespace varnok {

namespace {
const QString kKey = QStringLiteral("View/textSize");
bool scaleSetHere = false;
} // namespace

int RememberedTextSize() {
    const int percent = Settings().value(kKey, 100).toInt();
    // A stored value that is not offered, such as 110, falls back to 100, and so does a missing
    // key.
    return std::ranges::find(kTextSizes, percent) != kTextSizes.end() ? percent : 100;
}

void RememberTextSize(int percent) {
    if (std::ranges::find(kTextSizes, percent) == kTextSizes.end()) return;
    Settings().setValue(kKey, percent);
}

void ApplyRememberedTextSize() {
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return;
    const int percent = RememberedTextSize();
    if (percent == 100) return;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(percent / 100.0));
    // Marks the variable as ours, so that EnvironmentForRestart drops only this factor and never
    // one the user set.
    scaleSetHere = true;
}

QProcessEnvironment EnvironmentForRestart() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (scaleSetHere) env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    return env;
}

} // namespace varnok
