#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/connectedapps/GooglePickerFile.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct ConnectedApp;

namespace json {
class Reader;
}

// The person's accounts at outside apps, and the Google Drive picker. Every
// request needs the ID token and nothing else: no account key, no extra
// headers. Ids go into paths and query values encoded (an id that cannot
// stand as a path segment throws invalidPathSegment).
namespace ConnectedAppsAPI {

struct OAuthStartResponse
{
    QString authorizationUrl{};
    std::optional<QString> state{};

    static OAuthStartResponse fromJson(const json::Reader &r);

    // The sign-in page to open in the browser: only a well-formed https
    // address, since the system opener hands other schemes (file:, custom
    // ones) to local programs. Nothing means the sign-in failed.
    std::optional<QUrl> authorizationPage() const;
};

struct PickerStartResponse
{
    QString authorizationUrl{};
    // Kept by the picker to check its callback.
    QString state{};

    static PickerStartResponse fromJson(const json::Reader &r);

    // The picker's page: https on Google's account sign-in host only.
    std::optional<QUrl> authorizationPage(const QString &googleSignInHost) const;
};

// Always writes all three keys.
struct PickerResultRequest
{
    QString accountId{};
    QString state{};
    QString resultState{};

    QJsonObject toJson() const;
};

struct PickerResultResponse
{
    QString accountId{};
    // One file that does not read fails the whole reply.
    QList<GooglePickerFile> files{};

    static PickerResultResponse fromJson(const json::Reader &r);
};

// GET "/connected-apps", strict array, in the server's order.
QCoro::Task<QList<ConnectedApp>> listAccounts(APIClient &client, CancellationToken token = {});

// POST "/connected-apps/" app "/start", with "?wyrle_id=" and then
// "expected_account_id=" (the account a sign-in renews) for those given;
// strict OAuthStartResponse, sent without a body.
APIRequestSpec oauthStartSpec(const QString &app, const std::optional<QString> &wyrleId,
    const std::optional<QString> &expectedAccountId);
QCoro::Task<OAuthStartResponse> startOAuth(QString app, std::optional<QString> wyrleId,
    std::optional<QString> expectedAccountId, APIClient &client, CancellationToken token = {});

// DELETE "/connected-apps/" account; an empty reply is success.
APIRequestSpec disconnectSpec(const QString &accountId);
QCoro::Task<void> disconnect(QString accountId, APIClient &client, CancellationToken token = {});

// Sends a Figma personal access token in place of a sign-in, for a wyrle
// and to replace an existing account's token when given; the account it
// connects. SECRET: figmaToken goes in the body only.
QCoro::Task<ConnectedApp> submitFigmaToken(QString figmaToken, std::optional<QString> wyrleId,
    std::optional<QString> expectedAccountId, APIClient &client, CancellationToken token = {});

// Switches a Slack account's task reminders; the server's answer, which
// wins over the value sent.
QCoro::Task<bool> setSlackTaskReminders(QString accountId, bool on, APIClient &client, CancellationToken token = {});

// POST "/connected-apps/google_drive/picker/start?account_id=" account
// "&wyrle_id=" wyrle; strict PickerStartResponse, sent without a body.
APIRequestSpec pickerStartSpec(const QString &accountId, const QString &wyrleId);

// POST "/connected-apps/google_drive/picker/result" with a
// PickerResultRequest; strict PickerResultResponse.
APIRequestSpec pickerResultSpec();

// The picker's two calls, sent only while expectedUserId is signed in.
QCoro::Task<PickerStartResponse> googleDrivePickerStart(QString accountId, QString wyrleId, QString expectedUserId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<PickerResultResponse> googleDrivePickerResult(PickerResultRequest request, QString expectedUserId,
    APIClient &client, CancellationToken token = {});

} // namespace ConnectedAppsAPI

} // namespace quorell
