#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The bodies and replies of the sign-ins that create an AI connection
// without a pasted key. Requests are written only, replies read only. The
// device codes and the OAuth code and verifier are secrets of a sign-in in
// progress: none of these records is ever logged or printed.
namespace ProviderAccountsAPI {

// Codex device code: what the user confirms in the browser.
struct CodexDeviceCodeResponse
{
    QString userCode{};
    QString verificationUrl{};
    QString deviceAuthId{};
    qint64 interval = 0;
    qint64 expiresIn = 0;

    static CodexDeviceCodeResponse fromJson(const json::Reader &r);
    friend bool operator==(const CodexDeviceCodeResponse &, const CodexDeviceCodeResponse &) = default;
};

// One Codex poll, naming the connection it is to create.
struct CodexPollRequest
{
    QString deviceAuthId{};
    QString userCode{};
    QString displayName{};
    QStringList scopes{};
    std::optional<QString> defaultModel{};

    QJsonObject toJson() const;
};

// "pending", "complete" (accountId, when present, names the new connection)
// or a failure with its message.
struct CodexPollResponse
{
    QString status{};
    std::optional<QString> accountId{};
    std::optional<ProviderAccount> account{};
    std::optional<QString> message{};

    static CodexPollResponse fromJson(const json::Reader &r);
};

// Starts a Microsoft Entra sign-in; accountId names a saved connection that
// signs in again. accountConfig is always written, "{}" when empty.
struct AzureEntraDeviceCodeRequest
{
    QString tenantId{};
    QString clientId{};
    QString displayName{};
    QStringList scopes{};
    std::optional<QString> defaultModel{};
    QMap<QString, QString> accountConfig{};
    std::optional<QString> accountId{};
    bool discoverResources = false;

    QJsonObject toJson() const;
    friend bool operator==(const AzureEntraDeviceCodeRequest &, const AzureEntraDeviceCodeRequest &) = default;
};

// The started flow; flowId is its handle for every later call.
struct AzureEntraDeviceCodeResponse
{
    QString flowId{};
    QString userCode{};
    QString verificationUrl{};
    qint64 expiresIn = 0;
    qint64 interval = 0;
    std::optional<QString> message{};

    static AzureEntraDeviceCodeResponse fromJson(const json::Reader &r);
    friend bool operator==(const AzureEntraDeviceCodeResponse &, const AzureEntraDeviceCodeResponse &) = default;
};

// "pending", "authorized" (discovery may begin), "complete" (accountId must
// name the saved connection), "expired", "declined", "canceled", or a
// failure with its message. retryAfter, when present, is the next wait.
struct AzureEntraPollResponse
{
    QString status{};
    std::optional<qint64> retryAfter{};
    std::optional<QString> accountId{};
    std::optional<ProviderAccount> account{};
    std::optional<QString> message{};

    static AzureEntraPollResponse fromJson(const json::Reader &r);
};

struct AzureSubscription
{
    QString id{};
    QString name{};

    static AzureSubscription fromJson(const json::Reader &r);
    friend bool operator==(const AzureSubscription &, const AzureSubscription &) = default;
};

struct AzureResource
{
    QString id{};
    QString name{};
    QString endpoint{};

    static AzureResource fromJson(const json::Reader &r);
    friend bool operator==(const AzureResource &, const AzureResource &) = default;
};

struct AzureDeployment
{
    QString id{};
    QString name{};
    QString model{};
    QString format{};

    static AzureDeployment fromJson(const json::Reader &r);
    friend bool operator==(const AzureDeployment &, const AzureDeployment &) = default;
};

// Turns the OpenRouter redirect's code into a new connection. SECRET: code
// and codeVerifier.
struct OpenRouterOAuthExchangeRequest
{
    QString code{};
    QString codeVerifier{};
    QString displayName{};
    QStringList scopes{};

    QJsonObject toJson() const;
    friend bool operator==(const OpenRouterOAuthExchangeRequest &, const OpenRouterOAuthExchangeRequest &) = default;
};

} // namespace ProviderAccountsAPI

} // namespace quorell
