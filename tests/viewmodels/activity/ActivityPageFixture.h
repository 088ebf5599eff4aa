#pragma once

// The Activity page's services over the activity model fixture: the badge
// steps, thread fetches and read marks, and the places opened, written down
// in order. A fetch waits until finishFetch.

#include "base/ref/OptionalRef.h"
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
        return {
            .makeModel = [this](QObject *parent) { return new ActivityModel(modelDependencies(), parent); },
            .wyrles = [this] { return wyrles; },
            .recentThreads = [this] { return recentThreads; },
            .wyrleThreads = [](const QString &) { return QList<Thread>(); },
            .analytics = service(),
            .announcer = announcer,
            .clock = clock,
            .accountId = currentUser.value_or(QString()),
            .backendUser = sessionUser,
            // Writes the badge store's three steps, the shown feed's signature
            // standing as "sig-" and its count of unread replies.
            .markShownActivitySeen =
                [this](const ActivityResponse &shown) {
                    const QString signature = QStringLiteral("sig-%1").arg(shown.unreadAgentReplies.size());
                    badge << QStringLiteral("latest ") + signature << QStringLiteral("unread off")
                          << QStringLiteral("seen ") + signature;
                },
            .fetchThread = [this](QString threadId, std::optional<QString> userId) -> QCoro::Task<Thread> {
                pageCalls << QStringLiteral("fetch %1 as %2").arg(threadId, userId.value_or(QStringLiteral("-")));
                SharedCompletion<void> gate;
                fetchGates.insert(threadId, gate);
                co_await gate.wait();
                if (!fetchable.contains(threadId))
                    throw std::runtime_error("no thread");
                co_return Thread(fetchable.value(threadId));
            },
            .markThreadRead = [this](QString threadId, QString userId) -> QCoro::Task<void> {
                pageCalls << QStringLiteral("read %1 as %2").arg(threadId, userId);
                throw std::runtime_error("read failed");
                co_return;
            },
            .proposalTitle = [](const QString &) { return std::optional<QString>(); },
            .keyQuestions = *stores.keys,
            .memoryProposals = pageMemoryProposals ? *pageMemoryProposals : *stores.memory,
            .slackDrafts = *stores.slack,
        };
    }

    // Writes "<thread id> <title> <entry point>" for each place opened.
    ActivityPageModel::OpenTab openTab()
    {
        return [this](const WorkspaceTabType &type, std::optional<AnalyticsEntryPoint> entryPoint) {
            const Thread *thread = type.threadPayload();
            opened << QStringLiteral("%1 %2 %3")
                          .arg(thread ? thread->id : QStringLiteral("?"),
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

    // The memory proposals the page watches in place of the fixture's own.
    OptionalRef<MemoryProposalStore> pageMemoryProposals;
    QList<Wyrle> wyrles;
    QList<Thread> recentThreads;
    QMap<QString, Thread> fetchable;
    QMap<QString, SharedCompletion<void>> fetchGates;
    QStringList badge;
    QStringList pageCalls;
    QStringList opened;
};

} // namespace quorell::test
