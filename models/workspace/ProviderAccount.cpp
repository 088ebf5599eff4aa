#include "models/workspace/ProviderAccount.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/text/Whitespace.h"
#include "models/workspace/LocalNetworkURL.h"

#include <QtCore/QJsonDocument>

#include <algorithm>

namespace quorell {

ProviderAccount ProviderAccount::fromJson(const json::Reader &r)
{
    return ProviderAccount{
        .id = r.required<QString>("id"),
        .userId = r.optional<QString>("user_id"),
        .provider = r.required<QString>("provider"),
        .accountName = r.optional<QString>("account_name"),
        .displayName = r.required<QString>("display_name"),
        .status = r.required<QString>("status"),
        .scopes = r.required<QStringList>("scopes"),
        .defaultModel = r.optional<QString>("default_model"),
        .isHealthy = r.optional<bool>("is_healthy"),
        .lastHealthCheck = r.optional<QDateTime>("last_health_check"),
        .lastHealthCheckAt = r.optional<QDateTime>("last_health_check_at"),
        .quotaHint = r.optional<QString>("quota_hint"),
        .createdAt = r.optional<QDateTime>("created_at"),
        .accountConfig = r.optional<QMap<QString, AnyCodable>>("account_config"),
        .usedIn = r.optional<QStringList>("used_in"),
        .usageLimits = r.optional<ClaudeUsageLimits>("usage_limits"),
        .needsKey = r.optional<bool>("needs_key"),
    };
}

QJsonObject ProviderAccount::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("user_id", userId);
    w.always("provider", provider);
    w.whenPresent("account_name", accountName);
    w.always("display_name", displayName);
    w.always("status", status);
    w.always("scopes", scopes);
    w.whenPresent("default_model", defaultModel);
    w.whenPresent("is_healthy", isHealthy);
    w.whenPresent("last_health_check", lastHealthCheck);
    w.whenPresent("last_health_check_at", lastHealthCheckAt);
    w.whenPresent("quota_hint", quotaHint);
    w.whenPresent("created_at", createdAt);
    w.whenPresent("account_config", accountConfig);
    w.whenPresent("used_in", usedIn);
    w.whenPresent("usage_limits", usageLimits);
    w.whenPresent("needs_key", needsKey);
    return w.object();
}

QString ProviderAccount::normalized(QStringView text)
{
    return text::trimWhitespaceAndNewlines(text).toLower();
}

const QSet<QString> &ProviderAccount::invalidStatuses()
{
    static const QSet<QString> set{QStringLiteral("invalid")};
    return set;
}

const QSet<QString> &ProviderAccount::chatReadyStatuses()
{
    static const QSet<QString> set{QStringLiteral("healthy"), QStringLiteral("unknown")};
    return set;
}

const QSet<QString> &ProviderAccount::localProviders()
{
    static const QSet<QString> set{QStringLiteral("hermes"), QStringLiteral("openclaw"),
                                   QStringLiteral("claude_agent")};
    return set;
}

bool ProviderAccount::hasChatScope() const
{
    return std::any_of(scopes.begin(), scopes.end(),
                       [](const QString &scope) { return normalized(scope) == QLatin1String("chat"); });
}

bool ProviderAccount::runsLocally() const
{
    const QString slug = normalized(provider);
    if (localProviders().contains(slug))
        return true;
    if (slug != QLatin1String("openai_compatible"))
        return false;

    QString baseUrl;
    if (accountConfig) {
        const auto entry = accountConfig->constFind(QStringLiteral("base_url"));
        if (entry != accountConfig->constEnd()) {
            if (const auto *text = std::get_if<QString>(&entry->value))
                baseUrl = *text;
        }
    }
    return isLocalNetworkURL(baseUrl);
}

bool ProviderAccount::isReadyForChat() const
{
    if (needsKey.value_or(false))
        return false;
    if (!runsLocally() && !chatReadyStatuses().contains(normalized(status)))
        return false;
    return hasChatScope();
}

QString ProviderAccount::configurationKey() const
{
    // QJsonObject keeps its keys sorted at every level, so the compact text is
    // the sorted-keys form and the same for equal configurations.
    const QJsonValue configuration = json::write(accountConfig.value_or(QMap<QString, AnyCodable>()));
    const QByteArray text = QJsonDocument(configuration.toObject()).toJson(QJsonDocument::Compact);
    return provider + u'|' + QString::fromUtf8(text);
}

} // namespace quorell
