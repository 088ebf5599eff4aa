#include "localagent/openclaw/OpenClawRelayEnvelopes.h"

#include "localagent/openclaw/OpenClawSecretWipe.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

const QStringList &envelopeKeys()
{
    static const QStringList keys = {
        QStringLiteral("version"),
        QStringLiteral("request_id"),
        QStringLiteral("user_id"),
        QStringLiteral("agent_id"),
        QStringLiteral("ciphertext"),
    };
    return keys;
}

// Overwrites opened arguments once they have been read.
void wipe(QString &text)
{
    std::fill(text.begin(), text.end(), QChar());
}

} // namespace

std::optional<OpenClawRelayEnvelopes::CheckedEnvelope> OpenClawRelayEnvelopes::checkedEnvelope(const QJsonValue &value,
    const QString &requestId) const
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject envelope = value.toObject();
    const QStringList keys = envelope.keys();
    if (keys.size() != envelopeKeys().size()
        || !std::all_of(keys.begin(), keys.end(), [](const QString &key) { return envelopeKeys().contains(key); }))
        return std::nullopt;

    const QJsonValue version = envelope.value(QStringLiteral("version"));
    const QJsonValue envelopeRequestId = envelope.value(QStringLiteral("request_id"));
    const QJsonValue agentId = envelope.value(QStringLiteral("agent_id"));
    const QJsonValue userId = envelope.value(QStringLiteral("user_id"));
    const QJsonValue ciphertext = envelope.value(QStringLiteral("ciphertext"));
    if (!version.isDouble() || version.toDouble() != 1.0)
        return std::nullopt;
    if (!envelopeRequestId.isString() || envelopeRequestId.toString() != requestId)
        return std::nullopt;
    if (!agentId.isString() || agentId.toString() != m_deps.localAgentId())
        return std::nullopt;
    if (!userId.isString() || userId.toString().isEmpty() || !ciphertext.isString())
        return std::nullopt;
    // Sealed for another account than the one signed in here: this
    // computer's key is not the one it was meant for.
    const std::optional<QString> signedIn = m_deps.currentUserID();
    if (!signedIn || *signedIn != userId.toString())
        return std::nullopt;
    return CheckedEnvelope{userId.toString(), ciphertext.toString()};
}

QCoro::Task<void> OpenClawRelayEnvelopes::sendInvalidArguments(QString requestId, CancellationToken token)
{
    const auto send = m_deps.sendToolResult;
    QJsonObject result{{QStringLiteral("status"), QStringLiteral("error")},
        {QStringLiteral("error"), QStringLiteral("Invalid arguments")}};
    co_await send(std::move(requestId), std::move(result), std::move(token));
}

QCoro::Task<std::optional<QJsonObject>> OpenClawRelayEnvelopes::openInbound(QString requestId, QJsonObject arguments,
    CancellationToken token)
{
    const std::weak_ptr<const bool> alive = m_lifetime;
    const std::optional<CheckedEnvelope> envelope =
        checkedEnvelope(arguments.value(QStringLiteral("openclaw_envelope")), requestId);
    // A second envelope under an id that is enveloped already changes
    // nothing of the first: its refusal goes out sealed like the first's answers.
    if (!envelope || isEnveloped(requestId)) {
        co_await sendInvalidArguments(std::move(requestId), std::move(token));
        co_return std::nullopt;
    }

    m_encryptedOpenClawRelays.insert(requestId, EncryptedRelay{envelope->userId, 0, ++m_lastRegistration});
    const QByteArray associated =
        associatedData(requestId, envelope->userId, m_deps.localAgentId(), QLatin1StringView("request"), 0);
    const auto decrypt = m_deps.accountKey.decryptString;
    const QString ciphertext = envelope->ciphertext;
    QString plaintext;
    bool opened = false;
    try {
        plaintext = co_await decrypt(ciphertext, associated);
        opened = true;
    } catch (...) {
        // No key, not base64, a box that does not authenticate, not UTF-8:
        // all answered alike below.
    }
    if (alive.expired())
        co_return std::nullopt;

    QByteArray json = plaintext.toUtf8();
    wipe(plaintext);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    wipeOpenClawSecret(json);
    if (!opened || !document.isObject()) {
        co_await sendInvalidArguments(std::move(requestId), std::move(token));
        co_return std::nullopt;
    }
    co_return document.object();
}

} // namespace quorell
