#pragma once

// The Activity page's services over the activity model fixture: the badge
// steps, thread fetches and read marks, and the places opened, written down
// in order. A fetch waits until finishFetch.

#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/viewmodels/activity/ActivityModelFixture.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QtCore/QMap>

namespace quorell::test {

inline ActivityAgentReply activityReply(const QString &threadId, const char *title)
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.title = QString::fromUtf8(title);
    return reply;
}

class ActivityPageFixture : public ActivityModelFixture
{
protected:
    ActivityPageServices pageServices()
    {
        ActivityPageServices services;
        services.makeModel = [this](QObject *parent) { return new ActivityModel(modelDependencies(), parent); };
        services.wyrles = [this] { return wyrles; };
        services.recentThreads = [this] { return recentThreads; };
        services.wyrleThreads = [](const QString &) { return QList<Thread>(); };
        services.analytics = &service();
        services.announcer = &announcer;
        services.clock = &clock;
        services.currentUserId = [this] { return currentUser; };
        services.sessionUserId = [this] { return sessionUser; };
        // Writes the badge store's three steps, the shown feed's signature
        // standing as "sig-" and its count of unread replies.
        services.markShownActivitySeen = [this](const ActivityResponse &shown) {
            const QString signature = QStringLiteral("sig-%1").arg(shown.unreadAgentReplies.size());
            badge << QStringLiteral("latest ") + signature << QStringLiteral("unread off")
                  << QStringLiteral("seen ") + signature;
        };
        services.fetchThread = [this](QString threadId, std::optional<QString> userId) -> QCoro::Task<Thread> {
            pageCalls << QStringLiteral("fetch %1 as %2").arg(threadId, userId.value_or(QStringLiteral("-")));
            SharedCompletion<void> gate;
            fetchGates.insert(threadId, gate);
            co_await gate.wait();
            if (!fetchable.contains(threadId))
                throw std::runtime_error("no thread");
            co_return Thread(fetchable.value(threadId));
        };
        services.markThreadRead = [this](QString threadId, QString userId) -> QCoro::Task<void> {
            pageCalls << QStringLiteral("read %1 as %2").arg(threadId, userId);
            throw std::runtime_error("read failed");
            co_return;
        };
        services.proposalTitle = [](const QString &) { return std::optional<QString>(); };
        services.keyQuestions = stores.keys.get();
        services.memoryProposals = stores.memory.get();
        services.slackDrafts = stores.slack.get();
        return services;
    }

    // Writes "<thread id> <title> <entry point>" for each place opened.
    ActivityPageModel::OpenTab openTab()
    {
        return [this](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
            const Thread *thread = type.threadPayload();
            opened << QStringLiteral("%1 %2 %3").arg(thread ? thread->id : QStringLiteral("?"),
                thread ? thread->title.value_or(QString()) : QString(),
                entryPoint == AnalyticsEntryPoint::inlineContent ? u"inline" : u"other");
        };
    }

    // Fetches still held end once the test has dropped its page, so that no
    // task waits past the test.
    void TearDown() override
    {
        for (SharedCompletion<void> &gate : fetchGates)
            gate.finish();
        pumpEvents();
        ActivityModelFixture::TearDown();
    }

    void finishFetch(const QString &threadId)
    {
        fetchGates.value(threadId).finish();
        pumpEvents();
    }

    int summaryLoads() const { return int(calls.count(QStringLiteral("summary"))); }

    QList<Wyrle> wyrles;
    QList<Thread> recentThreads;
    QMap<QString, Thread> fetchable;
    QMap<QString, SharedCompletion<void>> fetchGates;
    QStringList badge;
    QStringList pageCalls;
    QStringList opened;
};

} // namespace quorell::test
