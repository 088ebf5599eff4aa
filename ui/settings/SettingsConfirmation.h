#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

// A window-modal question over parent with a destructive confirm and a
// Cancel, opened at once; confirmed runs only when the person confirms, and
// the box goes once it closes. Texts are plain.
struct SettingsConfirmation
{
    QString objectName;
    QString title;
    QString message;
    QString confirm;
};
void askSettingsConfirmation(QWidget &parent, const SettingsConfirmation &question, std::function<void()> confirmed);

} // namespace quorell
