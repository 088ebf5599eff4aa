/*
 * Converts provider accounts to and from JSON through their field table and decides whether an
 * account can be used for chat. Status, provider and scope text passes through normalized() before
 * it is compared, so case and surrounding blanks make no difference. The readiness check combines
 * the key flag, the status and the scopes, and asks runsLocally() whether the status matters.
 */
#include "models/workspace/ProviderAccount.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/ProviderAccountFields.h"
#include "base/text/Whitespace.h"
#include "models/workspace/LocalNetworkURL.h"

#include <QtCore/QJsonDocument>

#include <algorithm>

namespace quorell {

ProviderAccount ProviderAccount::fromJson(const json::Reader &r)
{
    return json::readFields<ProviderAccount>(r);
}
QJsonObject ProviderAccount::toJson() const
{
    return json::writeFields(*this);
}

QString ProviderAccount::normalized(QStringView text)
{
    return text::trimWhitespaceAndNewlines(text).toLower();
}

const QSet<QString> &ProviderAccount::invalidStatuses()
{
    // Built once, on the first call, and shared by reference afterwards.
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
    // Any other provider counts as remote, even if its configuration holds a local base URL.
    if (slug != QLatin1String("openai_compatible"))
        return false;

    // Stays empty when there is no configuration, no "base_url" entry, or an entry that is not a
    // string.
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
    // An absent flag counts as no key missing.
    if (needsKey.value_or(false))
        return false;
    // A remote account with status " Healthy " passes and one with "invalid" fails; a local
    // account gets past this check with either.
    if (!runsLocally() && !chatReadyStatuses().contains(normalized(status)))
        return false;
    return hasChatScope();
}

QString ProviderAccount::configurationKey() const
{
    // QJsonObject keeps its keys sorted at every level, so the compact text is
    // the sorted-keys form and the same for equal configurations.
    const QJsonValue configuration = json::write(accountConfig.value_or(QMap<QString, AnyCodable>()));
    // An absent configuration is written as an empty map, so it yields the same key as an empty
    // one.
    const QByteArray text = QJsonDocument(configuration.toObject()).toJson(QJsonDocument::Compact);
    // The provider goes in as received, not normalised: "Hermes" and "hermes" give different keys.
    return provider + u'|' + QString::fromUtf8(text);
}

} // namespace quorell
