#include "app/root/RemoteNotificationRefreshes.h"

#include <QtCore/QMetaType>
#include <QtCore/QStringList>

#include <utility>

namespace quorell {

namespace {

// The payload's text under key; anything else is no value.
std::optional<QString> payloadText(const QVariantMap &userInfo, const QString &key)
{
    const auto found = userInfo.constFind(key);
    if (found == userInfo.cend() || found->typeId() != QMetaType::QString)
        return std::nullopt;
    return found->toString();
}

// Parameters are taken by value: the task outlives the call that starts it.
QCoro::Task<void> refreshThreadMetadata(RemoteNotificationRefreshes refreshes, std::optional<QString> wyrleId,
    QString threadId)
{
    refreshes.requestThreadMetadataRefresh(std::move(wyrleId), std::move(threadId));
    co_return;
}

QCoro::Task<void> refreshThreadMessages(RemoteNotificationRefreshes refreshes, std::optional<QString> wyrleId,
    QString threadId)
{
    refreshes.requestThreadMessagesRefresh(std::move(wyrleId), std::move(threadId));
    co_return;
}

QCoro::Task<void> refreshBadges(RemoteNotificationRefreshes refreshes)
{
    co_await refreshes.refreshActivityBadges();
}

// The badges follow the turn's outcome only once the thread's live state has it.
QCoro::Task<void> reconcileThenRefreshBadges(RemoteNotificationRefreshes refreshes, QString threadId)
{
    co_await refreshes.reconcileThread(std::move(threadId));
    co_await refreshes.refreshActivityBadges();
}

void startThreadRecordAndMessagesRefresh(const RemoteNotificationRefreshes &refreshes,
    const std::optional<QString> &wyrleId, const QString &threadId)
{
    refreshes.startTask([=] { return refreshThreadMetadata(refreshes, wyrleId, threadId); });
    refreshes.startTask([=] { return refreshThreadMessages(refreshes, wyrleId, threadId); });
}

} // namespace

void handleRemoteNotificationPayload(const QVariantMap &userInfo, const RemoteNotificationRefreshes &refreshes)
{
    static const QStringList waitingForTheUser{QStringLiteral("human_message"), QStringLiteral("key_message"),
        QStringLiteral("key_question")};
    static const QStringList turnOutcome{QStringLiteral("agent_completion"), QStringLiteral("turn_approval"),
        QStringLiteral("turn_approval_reminder"), QStringLiteral("turn_failed")};

    const QString type = payloadText(userInfo, QStringLiteral("type")).value_or(QString());
    const std::optional<QString> threadId = payloadText(userInfo, QStringLiteral("thread_id"));
    const std::optional<QString> wyrleId = payloadText(userInfo, QStringLiteral("wyrle_id"));

    if (type == QLatin1StringView("thread_updated")) {
        refreshes.requestThreadListRefresh(wyrleId, threadId);
        if (threadId)
            startThreadRecordAndMessagesRefresh(refreshes, wyrleId, *threadId);
        if (wyrleId)
            refreshes.postAssetLibraryShouldRefresh(*wyrleId);
    } else if (waitingForTheUser.contains(type)) {
        // The waiting thread shows in its wyrle's list, or the default one's.
        refreshes.requestThreadListRefresh(wyrleId, std::nullopt);
        if (threadId)
            refreshes.startTask([=] { return refreshThreadMessages(refreshes, wyrleId, *threadId); });
        refreshes.startTask([=] { return refreshBadges(refreshes); });
    } else if (turnOutcome.contains(type) && threadId) {
        refreshes.requestThreadListRefresh(wyrleId, threadId);
        startThreadRecordAndMessagesRefresh(refreshes, wyrleId, *threadId);
        refreshes.startTask([=] { return reconcileThenRefreshBadges(refreshes, *threadId); });
    }
}

} // namespace quorell
