#include "localagent/service/LocalAgentDefaults.h"

#include "platform/defaults/UserDefaults.h"

namespace quorell {

namespace {

constexpr qsizetype kHostPartLimit = 32;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// A text kept under the key, or no key at all for none.
void storeOptionalString(UserDefaults &defaults, const char *name, const std::optional<QString> &value)
{
    if (value)
        defaults.setString(key(name), *value);
    else
        defaults.remove(key(name));
}

} // namespace

QString localAgentIdHostPart(const QString &hostName)
{
    QString part;
    qsizetype kept = 0;
    for (const uint scalar : hostName.toLower().toUcs4()) {
        if (kept == kHostPartLimit)
            break;
        if (!QChar::isLetterOrNumber(char32_t(scalar)) && scalar != u'-')
            continue;
        const char32_t whole = char32_t(scalar);
        part.append(QString::fromUcs4(&whole, 1));
        ++kept;
    }
    return part.isEmpty() ? QStringLiteral("mac") : part;
}

QString makeLocalAgentId(const QString &hostName, const QUuid &uuid)
{
    const QString random = uuid.toString(QUuid::WithoutBraces).toUpper().left(8);
    return QStringLiteral("mac-") + localAgentIdHostPart(hostName) + u'-' + random;
}

LocalAgentDefaults::LocalAgentDefaults(UserDefaults &defaults, std::function<QString()> hostName,
    std::function<QUuid()> makeUUID)
    : m_defaults(defaults)
    , m_hostName(std::move(hostName))
    , m_makeUUID(std::move(makeUUID))
{
}

bool LocalAgentDefaults::isEnabled() const
{
    return m_defaults.boolean(key(LocalAgentDefaultsKey::enabled)).value_or(false);
}

void LocalAgentDefaults::setEnabled(bool enabled)
{
    m_defaults.setBoolean(key(LocalAgentDefaultsKey::enabled), enabled);
}

std::optional<QString> LocalAgentDefaults::relayWantedUid() const
{
    return m_defaults.string(key(LocalAgentDefaultsKey::relayWanted));
}

void LocalAgentDefaults::setRelayWantedUid(const std::optional<QString> &uid)
{
    storeOptionalString(m_defaults, LocalAgentDefaultsKey::relayWanted, uid);
}

std::optional<QString> LocalAgentDefaults::account() const
{
    return m_defaults.string(key(LocalAgentDefaultsKey::account));
}

void LocalAgentDefaults::setAccount(const std::optional<QString> &uid)
{
    storeOptionalString(m_defaults, LocalAgentDefaultsKey::account, uid);
}

QString LocalAgentDefaults::localAgentId()
{
    if (const auto stored = m_defaults.string(key(LocalAgentDefaultsKey::agentId)); stored && !stored->isEmpty())
        return *stored;
    const QString made = makeLocalAgentId(m_hostName(), m_makeUUID());
    m_defaults.setString(key(LocalAgentDefaultsKey::agentId), made);
    return made;
}

void LocalAgentDefaults::forgetAgentId()
{
    m_defaults.remove(key(LocalAgentDefaultsKey::agentId));
}

} // namespace quorell
