/*
 * Passes each connected-app request on to ConnectedAppsAPI with this object's client put in, and
 * does nothing else with it. None of the methods is a coroutine: each hands back the endpoint's
 * task as it got it, so results and failures come through unchanged. The client is held by
 * reference and has to outlive this object.
 */
#include "services/connectedapps/ConnectedAppAccounts.h"

namespace quorell {

QCoro::Task<QList<ConnectedApp>> ConnectedAppAccounts::list(CancellationToken token)
{
    return ConnectedAppsAPI::listAccounts(m_api, std::move(token));
}

QCoro::Task<ConnectedAppsAPI::OAuthStartResponse> ConnectedAppAccounts::startSignIn(QString app,
    std::optional<QString> wyrleId, std::optional<QString> expectedAccountId, CancellationToken token)
{
    // An empty optional goes on as it is; nothing here fills in a wyrle or an account.
    return ConnectedAppsAPI::startOAuth(std::move(app), std::move(wyrleId), std::move(expectedAccountId), m_api,
        std::move(token));
}

QCoro::Task<void> ConnectedAppAccounts::disconnect(QString accountId, CancellationToken token)
{
    return ConnectedAppsAPI::disconnect(std::move(accountId), m_api, std::move(token));
}

QCoro::Task<ConnectedApp> ConnectedAppAccounts::submitFigmaToken(QString figmaToken, std::optional<QString> wyrleId,
    std::optional<QString> expectedAccountId, CancellationToken token)
{
    // The Figma token is moved on, so this object holds it in no field.
    return ConnectedAppsAPI::submitFigmaToken(std::move(figmaToken), std::move(wyrleId), std::move(expectedAccountId),
        m_api, std::move(token));
}

QCoro::Task<bool> ConnectedAppAccounts::setSlackTaskReminders(QString accountId, bool on, CancellationToken token)
{
    return ConnectedAppsAPI::setSlackTaskReminders(std::move(accountId), on, m_api, std::move(token));
}

QCoro::Task<ConnectedAppsAPI::PickerStartResponse> ConnectedAppAccounts::startDrivePicker(QString accountId,
    QString wyrleId, QString expectedUserId, CancellationToken token)
{
    return ConnectedAppsAPI::googleDrivePickerStart(std::move(accountId), std::move(wyrleId), std::move(expectedUserId),
        m_api, std::move(token));
}

QCoro::Task<ConnectedAppsAPI::PickerResultResponse> ConnectedAppAccounts::drivePickerResult(
    ConnectedAppsAPI::PickerResultRequest request, QString expectedUserId, CancellationToken token)
{
    return ConnectedAppsAPI::googleDrivePickerResult(std::move(request), std::move(expectedUserId), m_api,
        std::move(token));
}

} // namespace quorell
