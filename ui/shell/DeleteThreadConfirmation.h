#pragma once

#include <functional>

class QDialog;
class QString;
class QWidget;

namespace quorell {

// The window-modal alert that asks before a thread is deleted
// ("delete-thread-confirmation"): the title, the message, and "Delete"
// ("delete-thread-confirm", destructive) beside Cancel, which is the
// default. `confirm` runs when Delete is clicked, before the alert closes.
// The texts are plain text.
QDialog *makeDeleteThreadConfirmation(const QString &title, const QString &message, std::function<void()> confirm,
    QWidget *parent);

} // namespace quorell
