// The length planner's range of lengths (the From and To boxes, in the unit
// of the main window's boxes, a reversed range refused) and what the window
// remembers: its place and size and the range.
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "planner/lengthplanner.h"
#include "ui/settings.h"

namespace varnok {

namespace {

constexpr QSize kDefaultSize{1000, 720};
constexpr double kMostFeet = 5000; // the longest length the range boxes take

} // namespace

void LengthPlanner::SaveSettings() const {
    Settings s;
    s.setValue("LengthPlanner/geometry", saveGeometry());
    s.setValue("LengthPlanner/fromFeet", fromFeet_);
    s.setValue("LengthPlanner/toFeet", toFeet_);
}

void LengthPlanner::RestoreSettings() {
    Settings s;
    if (!restoreGeometry(s.value("LengthPlanner/geometry").toByteArray())) {
        QWidget *main = parentWidget();
        const QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
        const QRect free = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kDefaultSize);
        resize(kDefaultSize.boundedTo(free.size() * 9 / 10));
        if (main) move(main->frameGeometry().topLeft() + QPoint(60, 60));
    }
    const auto feet = [&s](const char *key, double otherwise) {
        const double v = s.value(key, otherwise).toDouble();
        return std::isfinite(v) ? std::clamp(v, 0.0, kMostFeet) : otherwise;
    };
    fromFeet_ = feet("LengthPlanner/fromFeet", kPlanFromFeet);
    toFeet_ = feet("LengthPlanner/toFeet", kPlanToFeet);
    if (!(fromFeet_ < toFeet_)) { // a range the boxes would refuse
        fromFeet_ = kPlanFromFeet;
        toFeet_ = kPlanToFeet;
    }
    ShowRange();
}

void LengthPlanner::ShowRange() {
    const bool metres = rangeUnit_ == LengthUnit::Metres;
    const double per = metres ? kMetresPerFoot : 1;
    const QSignalBlocker a(from_), b(to_);
    for (QDoubleSpinBox *box : {from_, to_}) {
        // Metres to the centimetre, feet to a tenth: about the same.
        box->setDecimals(metres ? 2 : 1);
        box->setRange(0, kMostFeet * per);
        box->setSuffix(metres ? " m" : " ft");
    }
    from_->setValue(fromFeet_ * per);
    to_->setValue(toFeet_ * per);
}

void LengthPlanner::RangeEdited(QDoubleSpinBox *box, double &feet) {
    const double per = rangeUnit_ == LengthUnit::Metres ? kMetresPerFoot : 1;
    const double typed = box->value() / per;
    const double from = box == from_ ? typed : fromFeet_;
    const double to = box == to_ ? typed : toFeet_;
    if (!(from < to)) {
        // Refused: the box shows the range as it was.
        rangeNote_->setText(
            QStringLiteral("From %1 to %2 is no range: the lengths must run from a shorter one to "
                           "a longer one. The range stays from %3 to %4.")
                .arg(LengthText(from, rangeUnit_), LengthText(to, rangeUnit_),
                     LengthText(fromFeet_, rangeUnit_), LengthText(toFeet_, rangeUnit_)));
        rangeNote_->show();
        const QSignalBlocker quiet(box);
        box->setValue(feet * per);
        return;
    }
    rangeNote_->hide();
    feet = typed;
    stepOverride_ = 0; // the step the line needs, for the new range
    Follow();
}

} // namespace varnok
