#include "localagent/openclaw/OpenClawRelayEnvelopes.h"

#include "services/encryption/EncryptionService.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QJsonValue>

#include <utility>

namespace quorell {

OpenClawRelayEnvelopes::AccountKey OpenClawRelayEnvelopes::AccountKey::live(EncryptionService &encryption)
{
    AccountKey key;
    key.requireDecryptionKey = [&encryption] { return encryption.requireDecryptionKey(); };
    key.decryptString = [&encryption](QString sealed, QByteArray associatedData) {
        return encryption.decryptString(std::move(sealed), std::move(associatedData));
    };
    return key;
}

OpenClawRelayEnvelopes::OpenClawRelayEnvelopes(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

void OpenClawRelayEnvelopes::forget(const QString &requestId)
{
    m_encryptedOpenClawRelays.remove(requestId);
}

bool OpenClawRelayEnvelopes::isEnveloped(const QString &requestId) const
{
    return m_encryptedOpenClawRelays.contains(requestId);
}

QSet<QString> OpenClawRelayEnvelopes::envelopedRequestIds() const
{
    const QList<QString> ids = m_encryptedOpenClawRelays.keys();
    return QSet<QString>(ids.begin(), ids.end());
}

QByteArray OpenClawRelayEnvelopes::associatedData(const QString &requestId, const QString &userId,
    const QString &agentId, QLatin1StringView stage, qint64 messageNumber)
{
    const QString text = QStringLiteral("quorell-openclaw-relay-v1|") + requestId + u'|' + userId + u'|' + agentId
        + u'|' + stage + u'|' + QString::number(messageNumber);
    return text.toUtf8();
}

QJsonObject OpenClawRelayEnvelopes::envelopePayload(const QString &requestId, const QString &userId,
    const QString &agentId, const QString &ciphertext)
{
    const QJsonObject envelope{
        {QStringLiteral("version"), 1},
        {QStringLiteral("request_id"), requestId},
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("agent_id"), agentId},
        {QStringLiteral("ciphertext"), ciphertext},
    };
    return QJsonObject{{QStringLiteral("openclaw_envelope"), envelope}};
}

} // namespace quorell
