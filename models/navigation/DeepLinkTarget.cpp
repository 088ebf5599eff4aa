#include "models/navigation/DeepLinkTarget.h"

#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/navigation/InviteToken.h"
#include "models/providers/ProviderCatalog.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <algorithm>

namespace quorell {

namespace {

struct QueryItem
{
    QString name;
    // Absent for an item written without "=".
    std::optional<QString> value;
};

// A link split the way the routes compare it. Everything comes from the raw
// text: QUrl lowercases scheme and host, and the routes are case-sensitive.
struct LinkParts
{
    QString scheme;
    QString host;
    // Percent-decoded, without leading and trailing "/".
    QString path;
    QList<QueryItem> items;
    // A user, a password or a port: the authority names more than the host.
    bool namesMoreThanHost = false;
    // No user, password, port or fragment.
    bool plain = false;
};

// Text whose escapes do not spell UTF-8 is not one of our links.
std::optional<QString> percentDecoded(QStringView text)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    if (!QByteArrayView(bytes).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// Up to the first of the given characters, or all of the text.
QStringView upToAny(QStringView text, QLatin1String stops)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (stops.contains(text.at(i)))
            return text.left(i);
    }
    return text;
}

// Split by hand on "&" and the first "=", so that escaped delimiters stay
// inside their item and a "+" stays a "+".
std::optional<QList<QueryItem>> queryItems(QStringView query)
{
    QList<QueryItem> items;
    if (query.isEmpty())
        return items;
    for (const QStringView part : query.split(QLatin1Char('&'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const std::optional<QString> name = percentDecoded(equals < 0 ? part : part.left(equals));
        if (!name)
            return std::nullopt;
        if (equals < 0) {
            items.append({*name, std::nullopt});
            continue;
        }
        const std::optional<QString> value = percentDecoded(part.mid(equals + 1));
        if (!value)
            return std::nullopt;
        items.append({*name, *value});
    }
    return items;
}

QString withoutOuterSlashes(QString path)
{
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

std::optional<LinkParts> splitLink(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !QUrl(text, QUrl::StrictMode).isValid())
        return std::nullopt;
    const QStringView afterScheme = QStringView(text).mid(colon + 1);
    // Every route names a host, so a link without an authority is none of ours.
    if (!afterScheme.startsWith(QLatin1String("//")))
        return std::nullopt;
    const QStringView authority = upToAny(afterScheme.mid(2), QLatin1String("/?#"));
    const QStringView rest = afterScheme.mid(2 + authority.size());
    const QStringView path = upToAny(rest, QLatin1String("?#"));
    const qsizetype fragmentMark = rest.indexOf(QLatin1Char('#'));
    const QStringView query = path.size() < rest.size() && rest.at(path.size()) == QLatin1Char('?')
        ? upToAny(rest.mid(path.size() + 1), QLatin1String("#"))
        : QStringView();

    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    QStringView hostAndPort = authority.mid(at + 1);
    const qsizetype portColon = hostAndPort.lastIndexOf(QLatin1Char(':'));
    // "host:" counts as a port too: the colon alone makes it no plain host.
    const bool hasPort = portColon > hostAndPort.lastIndexOf(QLatin1Char(']'));
    if (hasPort)
        hostAndPort = hostAndPort.left(portColon);

    // The host is compared as written: QUrl refuses escapes in it.
    const std::optional<QString> decodedPath = percentDecoded(path);
    const std::optional<QList<QueryItem>> items = queryItems(query);
    if (!decodedPath || !items)
        return std::nullopt;
    return LinkParts{
        .scheme = text.left(colon),
        .host = hostAndPort.toString(),
        .path = withoutOuterSlashes(*decodedPath),
        .items = *items,
        .namesMoreThanHost = at >= 0 || hasPort,
        .plain = at < 0 && !hasPort && fragmentMark < 0,
    };
}

bool acceptsScheme(const QString &scheme, const DeepLinkEnvironment &environment)
{
    if (scheme == QLatin1String("quorell"))
        return true;
    return environment.devSlot && scheme == QLatin1String("quorell.dev") + QString::number(*environment.devSlot);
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

std::optional<DeepLinkTarget> ombryNewThread(const LinkParts &link)
{
    // As written: the new thread itself knows which ways to start it has.
    for (const QueryItem &item : link.items) {
        if (item.name == QLatin1String("action"))
            return DeepLinkTarget{DeepLinkTarget::OmbryNewThread{item.value}};
    }
    return DeepLinkTarget{DeepLinkTarget::OmbryNewThread{}};
}

std::optional<DeepLinkTarget> threadById(const LinkParts &link)
{
    const std::optional<QString> threadId = uuidOf(link.path);
    if (!threadId || link.items.size() > 1)
        return std::nullopt;
    DeepLinkTarget::ThreadById target{.threadId = *threadId};
    if (!link.items.isEmpty()) {
        const QueryItem &item = link.items.first();
        if (item.name != QLatin1String("wyrle_id"))
            return std::nullopt;
        // "wyrle_id" alone names no wyrle; "wyrle_id=" names a broken one.
        if (item.value) {
            target.wyrleId = uuidOf(item.value);
            if (!target.wyrleId)
                return std::nullopt;
        }
    }
    return DeepLinkTarget{target};
}

std::optional<DeepLinkTarget> assetRoute(const LinkParts &link)
{
    const std::optional<QString> assetId = uuidOf(link.path);
    if (!assetId || !link.items.isEmpty())
        return std::nullopt;
    return DeepLinkTarget{DeepLinkTarget::Asset{*assetId}};
}

std::optional<DeepLinkTarget> taskRoute(const LinkParts &link)
{
    const std::optional<QString> taskId = uuidOf(link.path);
    const auto value = soleItem(link.items, QLatin1String("wyrle_id"));
    const std::optional<QString> wyrleId = value ? uuidOf(*value) : std::nullopt;
    if (!taskId || !wyrleId)
        return std::nullopt;
    return DeepLinkTarget{DeepLinkTarget::Task{*taskId, *wyrleId}};
}

// Only the first "token" item counts, so a later one cannot mend a blank or
// unacceptable one.
std::optional<DeepLinkTarget> acceptWyrleInvite(const LinkParts &link)
{
    for (const QueryItem &item : link.items) {
        if (item.name != QLatin1String("token"))
            continue;
        const std::optional<QString> token = item.value ? acceptableInviteToken(*item.value) : std::nullopt;
        if (!token)
            return std::nullopt;
        return DeepLinkTarget{DeepLinkTarget::AcceptWyrleInvite{*token}};
    }
    return std::nullopt;
}

using RouteParser = std::optional<DeepLinkTarget> (*)(const LinkParts &);

// These routes act on the user's connections, agents and records, so they
// take only links without user, password, port or fragment.
std::optional<DeepLinkTarget> plainOnly(const LinkParts &link, RouteParser parse)
{
    return link.plain ? parse(link) : std::nullopt;
}

std::optional<DeepLinkTarget> settingsRoute(const LinkParts &link)
{
    const QString &path = link.path;
    if (path == QLatin1String("connected-apps"))
        return DeepLinkTarget{DeepLinkTarget::ConnectedApps{}};
    if (path == QLatin1String("providers"))
        return DeepLinkTarget{DeepLinkTarget::ProviderKeys{}};
    if (path == QLatin1String("providers/add"))
        return plainOnly(link, addProviderKey);
    if (path == QLatin1String("providers/edit"))
        return plainOnly(link, editProviderKey);
    if (path == QLatin1String("budgets"))
        return DeepLinkTarget{DeepLinkTarget::Budgets{}};
    if (path == QLatin1String("usage"))
        return DeepLinkTarget{DeepLinkTarget::Usage{}};
    return DeepLinkTarget{DeepLinkTarget::Settings{}};
}

std::optional<DeepLinkTarget> providersRoute(const LinkParts &link)
{
    if (link.path == QLatin1String("add"))
        return plainOnly(link, addProviderKey);
    if (link.path == QLatin1String("edit"))
        return plainOnly(link, editProviderKey);
    return DeepLinkTarget{DeepLinkTarget::ProviderKeys{}};
}

std::optional<DeepLinkTarget> ombryRoute(const LinkParts &link)
{
    if (link.path == QLatin1String("use-account"))
        return plainOnly(link, useAccountForOmbry);
    if (link.path == QLatin1String("new-thread"))
        return ombryNewThread(link);
    return DeepLinkTarget{DeepLinkTarget::OmbryNewThread{}};
}

std::optional<DeepLinkTarget> routeLink(const LinkParts &link)
{
    const QString &host = link.host;
    const QString &path = link.path;
    if (host == QLatin1String("connected-services") || host == QLatin1String("connected-apps"))
        return DeepLinkTarget{DeepLinkTarget::ConnectedApps{}};
    if (host == QLatin1String("settings"))
        return settingsRoute(link);
    if (host == QLatin1String("providers"))
        return providersRoute(link);
    if (host == QLatin1String("agents"))
        return path == QLatin1String("edit") ? plainOnly(link, editAgent) : std::nullopt;
    if (host == QLatin1String("budgets"))
        return DeepLinkTarget{DeepLinkTarget::Budgets{}};
    if (host == QLatin1String("usage"))
        return DeepLinkTarget{DeepLinkTarget::Usage{}};
    if (host == QLatin1String("activity"))
        return DeepLinkTarget{DeepLinkTarget::Activity{}};
    if (host == QLatin1String("ombry"))
        return ombryRoute(link);
    if (host == QLatin1String("threads"))
        return plainOnly(link, threadById);
    if (host == QLatin1String("assets"))
        return plainOnly(link, assetRoute);
    if (host == QLatin1String("tasks"))
        return plainOnly(link, taskRoute);
    // An invitation joins the person to a wyrle, and its confirmation can't
    // say whose it is: a user or a port ("quorell://trusted.example@invites/…")
    // would only dress it up as someone else's. The pages ignore them.
    if (host == QLatin1String("invites"))
        return path == QLatin1String("accept") && !link.namesMoreThanHost ? acceptWyrleInvite(link) : std::nullopt;
    return std::nullopt;
}

// The builders' links, kept only when the parser takes them back; ids go in
// escaped, so none can add a segment, an item or a fragment.
std::optional<QUrl> acceptedLink(const QString &text)
{
    if (!DeepLinkTarget::fromUrl(text))
        return std::nullopt;
    return QUrl(text, QUrl::StrictMode);
}

QString escapedLinkPart(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool isDecimalInteger(QStringView text)
{
    const QStringView digits =
        text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

} // namespace

DeepLinkEnvironment DeepLinkEnvironment::fromDevSlotText(const std::optional<QString> &text)
{
    if (!text || !isDecimalInteger(*text))
        return {};
    bool fits = false;
    const int slot = text->toInt(&fits, 10);
    return fits ? DeepLinkEnvironment{.devSlot = slot} : DeepLinkEnvironment{};
}

std::optional<DeepLinkTarget> DeepLinkTarget::fromUrl(const QString &url, const DeepLinkEnvironment &environment)
{
    const std::optional<LinkParts> link = splitLink(url);
    if (!link || !acceptsScheme(link->scheme, environment))
        return std::nullopt;
    return routeLink(*link);
}

std::optional<QUrl> DeepLinkTarget::assetURL(const QString &assetId)
{
    return acceptedLink(QStringLiteral("quorell://assets/") + escapedLinkPart(assetId));
}

std::optional<QUrl> DeepLinkTarget::addProviderKeyURL(const std::optional<QString> &provider)
{
    const std::optional<QString> slug = ProviderCatalog::normalizedSlug(provider);
    return acceptedLink(QStringLiteral("quorell://providers/add")
        + (slug ? QStringLiteral("?provider=") + escapedLinkPart(*slug) : QString()));
}

std::optional<QUrl> DeepLinkTarget::editProviderKeyURL(const QString &accountId)
{
    return acceptedLink(QStringLiteral("quorell://providers/edit?account_id=") + escapedLinkPart(accountId));
}

} // namespace quorell
