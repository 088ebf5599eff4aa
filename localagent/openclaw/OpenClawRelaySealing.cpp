#include "localagent/openclaw/OpenClawRelayEnvelopes.h"

#include "localagent/LocalAgentJSONForm.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QJsonDocument>

#include <openssl/crypto.h>

#include <utility>

namespace quorell {

namespace {

QLatin1StringView stageText(OpenClawRelayStage stage)
{
    switch (stage) {
    case OpenClawRelayStage::response:
        return QLatin1StringView("response");
    case OpenClawRelayStage::final:
        return QLatin1StringView("final");
    }
    return QLatin1StringView("final");
}

} // namespace

QCoro::Task<QJsonObject> OpenClawRelayEnvelopes::sealOutbound(QString requestId, QJsonObject payload,
    OpenClawRelayStage stage)
{
    // Decided here, once: a request enveloped now gets an envelope even if
    // it is forgotten while the key is fetched.
    const auto found = m_encryptedOpenClawRelays.constFind(requestId);
    if (found == m_encryptedOpenClawRelays.constEnd())
        co_return payload;
    const EncryptedRelay relay = *found;
    const QString agentId = m_deps.localAgentId();

    QByteArray plaintext = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    std::optional<QByteArray> sealed;
    // A payload the writer could only put down with null in place of a
    // number is not sealed altered: it goes as the empty envelope.
    if (hasJSONForm(payload) && plaintext.size() <= maximumPlaintextBytes) {
        const std::weak_ptr<const bool> alive = m_lifetime;
        const QByteArray associated = associatedData(requestId, relay.userID, agentId, stageText(stage), relay.chunk);
        const auto requireKey = m_deps.accountKey.requireDecryptionKey;
        try {
            const SymmetricKey key = co_await requireKey();
            sealed = aesgcm::seal(key, plaintext, associated);
        } catch (...) {
            // No key or a cipher failure: the empty envelope below.
        }
        if (alive.expired())
            sealed.reset();
    }
    OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
    if (!sealed)
        co_return envelopePayload(requestId, relay.userID, agentId, QString());

    // Only the registration this seal read advances; one forgotten meanwhile
    // is not brought back.
    const auto current = m_encryptedOpenClawRelays.find(requestId);
    if (current != m_encryptedOpenClawRelays.end() && current->registration == relay.registration)
        current->chunk = relay.chunk + 1;
    co_return envelopePayload(requestId, relay.userID, agentId, QString::fromLatin1(sealed->toBase64()));
}

} // namespace quorell
