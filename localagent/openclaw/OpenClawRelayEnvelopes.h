#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class EncryptionService;
class SymmetricKey;

// Which outbound message of a request a seal is for.
enum class OpenClawRelayStage { response, final };

// The sealed relay envelopes of OpenClaw relay requests. The backend may
// send a tool call's arguments sealed under the account key, so that the
// relay carries them only as ciphertext; the answers to such a request then
// leave this computer sealed the same way. An envelope is a JSON object of
// exactly "version" (1), "request_id", "user_id", "agent_id" and
// "ciphertext" (standard base64 of an AES-GCM combined box), and its
// associated data binds request, user, agent, stage and message number:
// "quorell-openclaw-relay-v1|request|user|agent|stage|number". The inbound
// arguments are ("request", 0); each sealed answer takes the request's next
// number, whether a chunk ("response") or the result ("final").
//
// Keeps the per-request state: which tool calls are OpenClaw relay
// requests, and for each enveloped request its user and next message
// number. A request counts as enveloped from the moment its envelope passes
// the checks until forget; nothing else ends it, a later envelope for the
// same id included, so none of its answers can go out in the clear. Opened
// arguments and the payloads sealed here are never logged. Main thread
// only.
class OpenClawRelayEnvelopes
{
public:
    // The signed-in account's key operations.
    struct AccountKey
    {
        std::function<QCoro::Task<SymmetricKey>()> requireDecryptionKey;
        // Opens standard base64 of a combined box with the associated data.
        std::function<QCoro::Task<QString>(QString sealed, QByteArray associatedData)> decryptString;

        // Bound to the service, which must outlive the envelopes.
        static AccountKey live(EncryptionService &encryption);
    };

    struct Dependencies
    {
        AccountKey accountKey;
        // This computer's local agent id.
        std::function<QString()> localAgentId;
        // The signed-in account's user id; nothing when signed out.
        std::function<std::optional<QString>()> currentUserID;
        // Sends the request's tool result, sealed through sealOutbound.
        std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)> sendToolResult;
    };

    // The largest JSON text of one outbound payload that is sealed.
    static constexpr qsizetype maximumPlaintextBytes = 262144;

    explicit OpenClawRelayEnvelopes(Dependencies dependencies);
    OpenClawRelayEnvelopes(const OpenClawRelayEnvelopes &) = delete;
    OpenClawRelayEnvelopes &operator=(const OpenClawRelayEnvelopes &) = delete;

    // Every per-request entry of requestId goes; at the end of its call.
    void forget(const QString &requestId);

    bool isEnveloped(const QString &requestId) const;
    QSet<QString> envelopedRequestIds() const;

    // The arguments that "openclaw_envelope" of arguments opens to. On any
    // failure the call has been answered with {"status": "error", "error":
    // "Invalid arguments"} and nothing is returned: unsealed when the
    // envelope failed its checks (it is not for this request, agent or
    // signed-in user, or not of the exact form), sealed once it passed them.
    QCoro::Task<std::optional<QJsonObject>> openInbound(QString requestId, QJsonObject arguments,
        CancellationToken token = {});
    // What goes out as the message's "payload": payload itself for a request
    // that is not enveloped, else {"openclaw_envelope": envelope}. Never
    // fails: a payload that cannot be sealed (too large, not writable as
    // JSON, no key, a cipher failure) gets an envelope with an empty
    // "ciphertext", and the
    // request's message number stays. Whether to seal is decided once, when
    // the call starts.
    QCoro::Task<QJsonObject> sealOutbound(QString requestId, QJsonObject payload, OpenClawRelayStage stage);

private:
    struct EncryptedRelay
    {
        QString userID;
        // The message number the next seal uses.
        qint64 chunk = 0;
        // Tells this registration from a later one under the same id.
        quint64 registration = 0;
    };

    static QByteArray associatedData(const QString &requestId, const QString &userId, const QString &agentId,
        QLatin1StringView stage, qint64 messageNumber);
    static QJsonObject envelopePayload(const QString &requestId, const QString &userId, const QString &agentId,
        const QString &ciphertext);
    // What an envelope that passes every check before decryption holds.
    struct CheckedEnvelope
    {
        QString userId;
        QString ciphertext;
    };

    std::optional<CheckedEnvelope> checkedEnvelope(const QJsonValue &envelope, const QString &requestId) const;
    QCoro::Task<void> sendInvalidArguments(QString requestId, CancellationToken token);

    Dependencies m_deps;
    QHash<QString, EncryptedRelay> m_encryptedOpenClawRelays;
    quint64 m_lastRegistration = 0;
    // A call that ends after the envelopes are gone touches nothing.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
