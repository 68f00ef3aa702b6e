#include "ui/commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QStatusBar>

#include "core/noresult.h"

namespace varnok {

void Commands::NoteNoResult(const std::string &why) {
    if (!noted_) why_ = why;
    noted_ = true;
}

void Commands::Run(const std::function<void()> &body) {
    noted_ = false;
    why_.clear();
    try {
        body();
    } catch (const NoResult &e) {
        NoteNoResult(e.why);
    }
    if (noted_)
        line_->showMessage(QString::fromStdString("No result: " + why_));
    else
        line_->clearMessage();
}

QString Commands::StatusText() const {
    return line_->currentMessage();
}

void Commands::OnClick(QAbstractButton *button, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, handler = std::move(handler)] { Run(handler); });
}

void Commands::OnTriggered(QAction *action, std::function<void()> handler) {
    QObject::connect(action, &QAction::triggered, action,
                     [this, handler = std::move(handler)] { Run(handler); });
}

} // namespace varnok
