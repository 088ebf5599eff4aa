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

// The bodies and replies of managing saved AI connections. Requests are
// written only, replies read only. Several carry a credential (api_key):
// none of them is ever logged or printed.
namespace ProviderAccountsAPI {

using TextMap = QMap<QString, QString>;

// A new AI connection given by key. SECRET: apiKey.
struct CreateProviderAccountRequest
{
    QString provider{};
    QString apiKey{};
    QString displayName{};
    QStringList scopes{};
    std::optional<QString> defaultModel{};
    std::optional<TextMap> accountConfig{};

    QJsonObject toJson() const;
};

// A partial change: only the members set go into the body ("{}" when none).
// SECRET: apiKey.
struct UpdateProviderAccountRequest
{
    std::optional<QString> displayName{};
    std::optional<QStringList> scopes{};
    std::optional<QString> apiKey{};
    std::optional<QString> defaultModel{};
    std::optional<TextMap> accountConfig{};

    QJsonObject toJson() const;
};

// A credential tested before it is saved. SECRET: apiKey.
struct KeyProbeRequest
{
    QString provider{};
    QString apiKey{};
    std::optional<TextMap> accountConfig{};

    QJsonObject toJson() const;
};

// "healthy" means the key works; "invalid" and "error" mean it was refused.
// details keeps only the string members of the "details" object; its
// "message", when present, is the reason shown.
struct KeyProbeResponse
{
    QString provider{};
    QString status{};
    std::optional<TextMap> details{};
    QString checkedAt{};

    static KeyProbeResponse fromJson(const json::Reader &r);
};

// A saved connection's check: "healthy" or a failure. details as above.
struct HealthCheckResult
{
    QString accountId{};
    QString status{};
    std::optional<TextMap> details{};
    QString checkedAt{};

    static HealthCheckResult fromJson(const json::Reader &r);
};

// "hermes" connections switch to "openai_compatible" and back.
struct SwitchServerTypeRequest
{
    QString provider{};

    QJsonObject toJson() const;
};

// One agent whose model a server-type switch changed.
struct SwitchedAgent
{
    QString id{};
    QString name{};
    std::optional<QString> previousModel{};
    std::optional<QString> model{};

    static SwitchedAgent fromJson(const json::Reader &r);
    friend bool operator==(const SwitchedAgent &, const SwitchedAgent &) = default;
};

struct ServerTypeSwitch
{
    ProviderAccount account{};
    QList<SwitchedAgent> agents{};

    static ServerTypeSwitch fromJson(const json::Reader &r);
};

// One model a refresh reports.
struct ProviderModel
{
    QString id{};
    QString name{};
    std::optional<QString> provider{};

    static ProviderModel fromJson(const json::Reader &r);
};

} // namespace ProviderAccountsAPI

} // namespace quorell
