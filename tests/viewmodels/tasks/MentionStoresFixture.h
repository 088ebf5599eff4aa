/*
 * Wires a Slack mention store and an app mention store to queues of held replies, so a test
 * decides when each load or answer settles and with what. Both stores share one wyrle id, one
 * account id and one announcer. The load and fail helpers work in a fixed order: start a refresh,
 * settle the newest held load, then run the refresh to its end.
 */
#pragma once

#include "services/slack/SlackMentionsStore.h"
#include "services/tasks/TaskMentionsStore.h"
#include "tests/services/HeldReplies.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell::test {

// The two mention stores of a tasks page over held loads and answers that a
// test releases; loadSlack and loadApps refresh and release at once. Mentions
// are made by slackMentionAt and appMentionAt.
struct MentionStoresFixture
{
    // The callbacks keep this, so the fixture must stay at the address it was built at. Passing
    // std::nullopt gives both stores no wyrle; the mention makers below still default to "w1".
    explicit MentionStoresFixture(std::optional<QString> wyrleId = QStringLiteral("w1"))
        : slack(std::make_unique<SlackMentionsStore>(SlackMentionsStore::Dependencies{.wyrleId = wyrleId,
            .accountId = QStringLiteral("u1"),
            .loader = [this](std::optional<QString>, QString) { return slackLoads.next(); },
            .answerer = [this](SlackMention, bool, QString) { return slackAnswers.next(); },
            .announcer = announcer}))
        , apps(std::make_unique<TaskMentionsStore>(TaskMentionsStore::Dependencies{.wyrleId = wyrleId,
              .accountId = QStringLiteral("u1"),
              .loader = [this](std::optional<QString>, QString) { return appLoads.next(); },
              .answerer = [this](TaskMention, bool, QString) { return appAnswers.next(); },
              .announcer = announcer}))
    {
    }

    static SlackMention slackMentionAt(const QString &key, const QString &wyrleId = QStringLiteral("w1"))
    {
        // The key doubles as ts, so mentions made with different keys differ in both.
        return {.key = key,
            .wyrleId = wyrleId,
            .channelId = QStringLiteral("C1"),
            .channelLabel = QStringLiteral("#launch"),
            .ts = key,
            .senderName = QStringLiteral("Mira"),
            .text = QStringLiteral("Can you check <b>this</b>?")};
    }

    static TaskMention appMentionAt(const QString &app, const QString &key,
        const QString &wyrleId = QStringLiteral("w1"))
    {
        // The key also ends the reference and the url: key "7" gives the reference "studio#7".
        return {.key = key,
            .app = app,
            .wyrleId = wyrleId,
            .kind = QStringLiteral("comment"),
            .title = QStringLiteral("Pricing copy"),
            .reference = QStringLiteral("studio#") + key,
            .url = QUrl(QStringLiteral("https://example.com/") + key),
            .authorName = QStringLiteral("Bo"),
            .text = QStringLiteral("Please look")};
    }

    void loadSlack(QList<SlackMention> mentions, bool complete = true)
    {
        // refresh() has to come first: it calls the loader before it returns, which makes count()
        // - 1 the index of this refresh's own load.
        QCoro::Task<void> refresh = slack->refresh();
        slackLoads.succeed(slackLoads.count() - 1,
            SlackMentions{.mentions = std::move(mentions), .complete = complete});
        runTask(std::move(refresh));
    }

    void failSlack()
    {
        // Same order as loadSlack, but the load ends in an error; settling before the refresh
        // would hit an earlier load, or index -1 when there was none.
        QCoro::Task<void> refresh = slack->refresh();
        slackLoads.fail(slackLoads.count() - 1);
        runTask(std::move(refresh));
    }

    void loadApps(QList<TaskMention> mentions, QList<TaskMentions::Incomplete> incomplete = {})
    {
        QCoro::Task<void> refresh = apps->refresh();
        // A non-empty incomplete list still counts as a load that succeeded; failApps covers the
        // load that throws.
        appLoads.succeed(appLoads.count() - 1,
            TaskMentions{.mentions = std::move(mentions), .incomplete = std::move(incomplete)});
        runTask(std::move(refresh));
    }

    void failApps()
    {
        QCoro::Task<void> refresh = apps->refresh();
        appLoads.fail(appLoads.count() - 1);
        runTask(std::move(refresh));
    }

    RecordingAnnouncer announcer;
    // Declared before the stores: a reply still held is cancelled after the
    // stores went.
    HeldReplies<SlackMentions> slackLoads;
    // No helper here settles an answer, so a test that sends one releases it through this queue
    // itself.
    HeldReplies<std::optional<QString>> slackAnswers;
    HeldReplies<TaskMentions> appLoads;
    HeldReplies<std::optional<QString>> appAnswers;
    std::unique_ptr<SlackMentionsStore> slack;
    std::unique_ptr<TaskMentionsStore> apps;
};

} // namespace quorell::test
