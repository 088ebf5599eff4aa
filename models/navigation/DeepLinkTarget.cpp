#include "models/navigation/DeepLinkTarget.h"

#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/providers/ProviderCatalog.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

namespace quorell {

namespace {

struct QueryItem
{
    QString name;
    // Absent for an item written without "=".
    std::optional<QString> value;
};

// A link split the way the routes compare it. Scheme and host come from the
// raw text because QUrl lowercases both and the routes are case-sensitive.
struct LinkParts
{
    QString scheme;
    QString host;
    // Percent-decoded, without leading and trailing "/".
    QString path;
    QList<QueryItem> items;
    // No user, password, port or fragment.
    bool plain = false;
};

QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString rawHost(QStringView afterScheme)
{
    if (!afterScheme.startsWith(QLatin1String("//")))
        return {};
    QStringView authority = afterScheme.mid(2);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
            authority = authority.left(i);
            break;
        }
    }
    QStringView host = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    const qsizetype portColon = host.lastIndexOf(QLatin1Char(':'));
    if (portColon > host.lastIndexOf(QLatin1Char(']')))
        host = host.left(portColon);
    return percentDecoded(host);
}

QList<QueryItem> queryItems(const QUrl &url)
{
    QList<QueryItem> items;
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return items;
    for (const QString &part : query.split(QLatin1Char('&'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0)
            items.append({percentDecoded(part), std::nullopt});
        else
            items.append({percentDecoded(QStringView(part).left(equals)),
                          percentDecoded(QStringView(part).mid(equals + 1))});
    }
    return items;
}

std::optional<LinkParts> split(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (text.isEmpty() || !url.isValid() || colon <= 0)
        return std::nullopt;
    QString path = url.path(QUrl::FullyDecoded);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return LinkParts{
        .scheme = text.left(colon),
        .host = rawHost(QStringView(text).mid(colon + 1)),
        .path = path,
        .items = queryItems(url),
        .plain = url.userName().isEmpty() && url.password().isEmpty() && url.port() == -1
                 && !url.hasFragment(),
    };
}

bool acceptsScheme(const QString &scheme, const DeepLinkEnvironment &environment)
{
    if (scheme == QLatin1String("quorell"))
        return true;
    return environment.devSlot
           && scheme == QLatin1String("quorell.dev") + QString::number(*environment.devSlot);
}

std::optional<QString> uuidOf(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    return text::normalizedUuid(*value, text::LetterCase::lower);
}

std::optional<QString> trimmedUuidOf(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    return uuidOf(text::trimWhitespaceAndNewlines(*value));
}

// The value of the only item, when there is exactly one and it has this name.
std::optional<std::optional<QString>> soleItem(const QList<QueryItem> &items, QLatin1String name)
{
    if (items.size() != 1 || items.first().name != name)
        return std::nullopt;
    return items.first().value;
}

std::optional<DeepLinkTarget> addProviderKey(const LinkParts &link)
{
    if (link.items.size() > 1)
        return std::nullopt;
    DeepLinkTarget::AddProviderKey target;
    if (!link.items.isEmpty()) {
        const QueryItem &item = link.items.first();
        if (item.name != QLatin1String("provider"))
            return std::nullopt;
        // Unknown providers still open the form, just without a choice.
        target.provider = ProviderCatalog::normalizedSlug(item.value);
    }
    return DeepLinkTarget{target};
}

std::optional<DeepLinkTarget> editProviderKey(const LinkParts &link)
{
    const auto value = soleItem(link.items, QLatin1String("account_id"));
    const std::optional<QString> accountId = value ? trimmedUuidOf(*value) : std::nullopt;
    if (!accountId)
        return std::nullopt;
    return DeepLinkTarget{DeepLinkTarget::EditProviderKey{*accountId}};
}

std::optional<DeepLinkTarget> editAgent(const LinkParts &link)
{
    if (link.items.size() != 2)
        return std::nullopt;
    std::optional<QString> wyrleId;
    std::optional<QString> roleId;
    for (const QueryItem &item : link.items) {
        if (item.name == QLatin1String("wyrle_id") && !wyrleId)
            wyrleId = uuidOf(item.value);
        else if (item.name == QLatin1String("role_id") && !roleId)
            roleId = uuidOf(item.value);
        else
            return std::nullopt;
    }
    if (!wyrleId || !roleId)
        return std::nullopt;
    return DeepLinkTarget{DeepLinkTarget::EditAgent{*wyrleId, *roleId}};
}

std::optional<DeepLinkTarget> useAccountForOmbry(const LinkParts &link)
{
    const auto value = soleItem(link.items, QLatin1String("provider_account_id"));
    const std::optional<QString> accountId = value ? trimmedUuidOf(*value) : std::nullopt;
    if (!accountId)
        return std::nullopt;
    return DeepLinkTarget{DeepLinkTarget::UseAccountForOmbry{*accountId}};
}

} // namespace

std::optional<DeepLinkTarget> DeepLinkTarget::fromUrl(const QString &url, const DeepLinkEnvironment &environment)
{
    const std::optional<LinkParts> link = split(url);
    if (!link || !acceptsScheme(link->scheme, environment))
        return std::nullopt;
    const auto route = [&](const char *host, const char *path) {
        return link->host == QLatin1String(host) && link->path == QLatin1String(path);
    };
    // The routes here lead to the user's AI connections and agents, so they
    // take only plain links: no user name, password, port or fragment.
    if (!link->plain)
        return std::nullopt;
    if (route("providers", "add") || route("settings", "providers/add"))
        return addProviderKey(*link);
    if (route("providers", "edit") || route("settings", "providers/edit"))
        return editProviderKey(*link);
    if (route("agents", "edit"))
        return editAgent(*link);
    if (route("ombry", "use-account"))
        return useAccountForOmbry(*link);
    return std::nullopt;
}

} // namespace quorell
