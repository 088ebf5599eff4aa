/*
 * Makes the Drive picker's page on a model of its own and tells that model when the sign-in
 * session changes.
 */
#include "app/root/GooglePickerPageAssembly.h"

#include "platform/info/InfoDictionary.h"
#include "services/auth/AuthService.h"
#include "ui/connectedapps/CloudGooglePickerSheet.h"

namespace quorell {

QWidget *makeCloudGooglePickerPage(const QString &accountId, const QString &wyrleId,
    CloudGooglePickerSheetModel::Callbacks callbacks, const GooglePickerServices &services)
{
    auto *model = new CloudGooglePickerSheetModel(accountId, wyrleId, std::move(callbacks),
        {.accounts = services.accounts,
            .web = services.web,
            .userId = services.userId,
            .googleSignInHost = services.info.value(InfoKey::googleSignInHost).value_or(QString())});
    // The page is made without a parent, so whoever opens it has to take it over.
    auto *page = new CloudGooglePickerSheet(model);
    // With the model as context, the connection ends when the model does. Other changes of the
    // sign-in service are ignored.
    QObject::connect(&services.auth, &AuthService::changed, model, [model](AuthService::Field field) {
        if (field == AuthService::Field::firebaseSessionID)
            model->sessionChanged();
    });
    return page;
}

} // namespace quorell
