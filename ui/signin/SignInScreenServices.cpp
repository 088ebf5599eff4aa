/*
 * Returns a factory that makes, on each call, an empty, not yet shown dialog owned by the given
 * parent.
 */
#include "ui/signin/SignInScreenServices.h"

#include <QtWidgets/QDialog>

namespace quorell {

MakeForgotPassword forgotPasswordPlaceholder()
{
    return [](QWidget *parent) {
        auto *sheet = new QDialog(parent);
        sheet->setObjectName(QStringLiteral("ForgotPasswordView"));
        return sheet;
    };
}

} // namespace quorell
