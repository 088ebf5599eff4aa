#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

namespace quorell {

// A page's one alert over its model's error text: opened window-modal over
// `over` on the first message, its text replaced by a newer one, closed
// when the message goes. `closed` runs once the person closed it.
struct ModelErrorAlertLook
{
    QString objectName;
    // The alert's title and headline.
    QString title;
};

void followModelErrorAlert(QPointer<QMessageBox> &alert, QWidget &over, const ModelErrorAlertLook &look,
    const std::optional<QString> &message, const std::function<void()> &closed);

} // namespace quorell
