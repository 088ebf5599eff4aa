#pragma once

#include "base/async/SharedCompletion.h"
#include "platform/push/PushMessagingClient.h"
#include "platform/push/PushMessagingUnavailable.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <optional>

namespace quorell::test {

// A push-messaging layer that does give messaging tokens: the current one
// until it is deleted, then the next of nextTokens. Fetches can be held and
// either call made to fail.
class FakePushMessaging final : public PushMessagingClient
{
public:
    void setPlatformPushToken(const QByteArray &platformToken) override { platformTokens.append(platformToken); }

    QCoro::Task<QString> fetchMessagingToken() override
    {
        ++fetches;
        if (fetchGate)
            co_await fetchGate->wait();
        if (fetchFails || !token)
            throw PushMessagingUnavailable();
        co_return *token;
    }

    QCoro::Task<void> deleteMessagingToken() override
    {
        ++deletes;
        if (deleteFails)
            throw PushMessagingUnavailable();
        token = nextTokens.isEmpty() ? std::nullopt : std::optional(nextTokens.takeFirst());
        co_return;
    }

    // The layer tells of a new token, as it does on its own.
    void announce(const std::optional<QString> &newToken)
    {
        token = newToken;
        Q_EMIT messagingTokenReceived(newToken);
    }

    std::optional<QString> token;
    QStringList nextTokens;
    bool fetchFails = false;
    bool deleteFails = false;
    // When set, every fetch waits for it first.
    std::optional<SharedCompletion<>> fetchGate;

    QList<QByteArray> platformTokens;
    int fetches = 0;
    int deletes = 0;
};

} // namespace quorell::test
