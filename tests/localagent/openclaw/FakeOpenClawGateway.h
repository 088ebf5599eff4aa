#pragma once

// An OpenClaw gateway on a real WebSocket of the fake backend, for tests of
// the gateway client over loopback. Each session greets with the challenge
// (nonce "nonce-<session number>" unless the test sets one), checks the
// "connect" request as a gateway does (the device id is the digest of the
// public key, the signature is Ed25519 over the text it expects, with its
// own timestamp and nonce) and answers the hello, or a rejection: for a bad
// signature, or for a credential the test listed as mismatched. Other
// requests get the test's answer; the test sends events, binary and
// oversized frames.

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace quorell::fake {
class FakeBackend;
class WebSocketSession;
} // namespace quorell::fake

namespace quorell::test {

struct FakeOpenClawGatewayState;

class FakeOpenClawGateway
{
public:
    // One "connect" request as the gateway judged it.
    struct Connect
    {
        QJsonObject params;
        // The text a device block had to sign; empty without a block.
        QString expectedSignedText;
        // Nothing without a device block.
        std::optional<bool> signatureValid;
    };

    // The backend outlives the gateway.
    explicit FakeOpenClawGateway(fake::FakeBackend &backend, const QByteArray &path = "/gateway");

    QUrl url() const;

    // The hello payload: the methods, events and scopes, the protocol and
    // the limit the gateway grants, with a device token when one is given.
    static QJsonObject hello(const QStringList &methods, const QStringList &events, const QStringList &scopes,
        qint64 maxPayload = 26214400, const std::optional<QString> &deviceToken = std::nullopt);

    // What the next sessions do.
    void setChallenge(std::optional<QJsonObject> payload);
    void setHello(const QJsonObject &payload);
    // A connect that presents this token or device token is refused with the
    // detail code "AUTH_DEVICE_TOKEN_MISMATCH".
    void refuseAsMismatched(const QString &credential);
    void setAnswer(std::function<std::optional<QJsonObject>(const QJsonObject &request)> answer);

    const QList<Connect> &connects() const;
    // Every request frame, in arrival order.
    const QList<QJsonObject> &requests() const;
    int sessionCount() const;
    // The newest session; none before the first.
    fake::WebSocketSession *session() const;
    void send(const QJsonObject &frame) const;

private:
    std::shared_ptr<FakeOpenClawGatewayState> m_state;
};

} // namespace quorell::test
