/*
 * Gives the alert one button in RejectRole, so pressing it rejects the dialog, and names that same
 * button for both keys.
 */
#include "ui/design/OkAlertActions.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace quorell {

void okAlertActions(QMessageBox &alert)
{
    QPushButton *ok = alert.addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    ok->setObjectName(QStringLiteral("alert-ok"));
    alert.setDefaultButton(ok);
    alert.setEscapeButton(ok);
}

} // namespace quorell
