/*
 * Plays a relay connection in memory, with the test as the other end. An opening waits at
 * openGate; after that, receive hands out what deliver queued, in order, and waits when the queue
 * is empty. The first failure, from fail or from close, is permanent: queued messages are still
 * handed out, then each receive throws it. Sends are kept as text for the test to read, unless a
 * failure makes them throw.
 */
#pragma once

#include "base/async/SharedCompletion.h"
#include "localagent/service/LocalAgentRelaySocket.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtNetwork/QNetworkRequest>

#include <exception>
#include <optional>

namespace quorell::test {

// A relay socket the test plays the backend of: it keeps the opening
// request and every text sent, opens when the test says (or at once), and
// receives what the test delivers.
class ScriptedRelaySocket final : public LocalAgentRelaySocket
{
public:
    explicit ScriptedRelaySocket(qint64 maximumMessageSize)
        : maximumMessageSize(maximumMessageSize)
    {
    }

    QCoro::Task<void> open(QNetworkRequest request, CancellationToken token) override
    {
        // Kept before the wait, so a test can look at the request while the opening is still held.
        opened = request;
        const SharedCompletion<void> gate = openGate;
        co_await gate.wait(token);
        // Checked only after the gate, which is why finishOpening sets the error first and
        // finishes the gate second.
        if (openFailure)
            std::rethrow_exception(openFailure);
    }

    QCoro::Task<LocalAgentRelayMessage> receive(CancellationToken token) override
    {
        // Looks again after each wake, since another receive may have taken the message. The inbox
        // comes before the failure, so with one message queued and then fail(), the first receive
        // returns the message and the second throws.
        for (;;) {
            if (!inbox.isEmpty())
                co_return inbox.takeFirst();
            if (failure)
                std::rethrow_exception(failure);
            const SharedCompletion<void> change = arrival;
            co_await change.wait(token);
        }
    }

    void sendText(const QString &text) override
    {
        // An error set by the test wins over the one for an ended socket. In both cases the text
        // is not added to sent.
        if (sendFailure)
            std::rethrow_exception(sendFailure);
        if (failure)
            throw LocalAgentRelayError(LocalAgentRelayError::Code::notConnected);
        sent.append(text);
    }

    void close(quint16 code) override
    {
        closeCode = code;
        fail(std::make_exception_ptr(LocalAgentRelayError(LocalAgentRelayError::Code::closed)));
    }

    void deliver(const QJsonObject &message)
    {
        deliver(LocalAgentRelayMessage(QString::fromUtf8(QJsonDocument(message).toJson())));
    }
    void deliver(LocalAgentRelayMessage message)
    {
        inbox.append(std::move(message));
        wake();
    }
    void fail(std::exception_ptr error)
    {
        // Only the first failure counts: after fail(lost) a close(1001) records the code, yet
        // receive still throws the lost error.
        if (!failure)
            failure = std::move(error);
        wake();
    }
    // Lets a held opening end; with an error it fails.
    void finishOpening(std::exception_ptr error = {})
    {
        openFailure = std::move(error);
        openGate.finish();
    }

    // Messages delivered that no receive has taken yet.
    qsizetype waiting() const { return inbox.size(); }

    QList<QJsonObject> sentMessages() const
    {
        QList<QJsonObject> messages;
        // A text that isn't a JSON object appears as an empty object, so the positions match those
        // in sent.
        for (const QString &text : sent)
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        return messages;
    }

    const qint64 maximumMessageSize;
    std::optional<QNetworkRequest> opened;
    QStringList sent;
    std::optional<quint16> closeCode;
    std::exception_ptr sendFailure;
    SharedCompletion<void> openGate;

private:
    // A fresh completion takes its place before the old one is finished. A receive that resumes
    // and finds nothing then waits on the new one; in the other order it could pick up the
    // finished one again and never pause.
    void wake() { std::exchange(arrival, SharedCompletion<void>()).finish(); }

    QList<LocalAgentRelayMessage> inbox;
    std::exception_ptr failure;
    std::exception_ptr openFailure;
    SharedCompletion<void> arrival;
};

} // namespace quorell::test
