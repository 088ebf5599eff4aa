#pragma once

#include "api/connectedapps/ConnectedAppsAPI.h"
#include "base/async/Cancellation.h"
#include "models/connectedapps/ConnectedApp.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// The member's connected-app accounts: listing, connecting, disconnecting
// and their settings, and the Drive picker's two calls. Made in each
// account's session over its client, so each call goes for that account
// alone (the picker's only while expectedUserId still is signed in); the
// endpoint's failures reach the caller.
class ConnectedAppAccounts
{
public:
    explicit ConnectedAppAccounts(APIClient &api)
        : m_api(api)
    {
    }
    ConnectedAppAccounts(const ConnectedAppAccounts &) = delete;
    ConnectedAppAccounts &operator=(const ConnectedAppAccounts &) = delete;

    // In the server's order.
    QCoro::Task<QList<ConnectedApp>> list(CancellationToken token = {});
    // The authorization page of the app, for a wyrle and to renew an
    // account when given.
    QCoro::Task<ConnectedAppsAPI::OAuthStartResponse> startSignIn(QString app, std::optional<QString> wyrleId,
        std::optional<QString> expectedAccountId, CancellationToken token = {});
    QCoro::Task<void> disconnect(QString accountId, CancellationToken token = {});
    // The account a Figma personal access token connects. The token goes in
    // the body only.
    QCoro::Task<ConnectedApp> submitFigmaToken(QString figmaToken, std::optional<QString> wyrleId,
        std::optional<QString> expectedAccountId, CancellationToken token = {});
    // The server's answer, which wins over the value sent.
    QCoro::Task<bool> setSlackTaskReminders(QString accountId, bool on, CancellationToken token = {});
    QCoro::Task<ConnectedAppsAPI::PickerStartResponse> startDrivePicker(QString accountId, QString wyrleId,
        QString expectedUserId, CancellationToken token = {});
    QCoro::Task<ConnectedAppsAPI::PickerResultResponse> drivePickerResult(ConnectedAppsAPI::PickerResultRequest request,
        QString expectedUserId, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
