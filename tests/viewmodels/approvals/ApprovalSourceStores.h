/*
 * Builds a memory proposal store, a Slack draft store and a key question store whose loaders read
 * plain public lists, so a test decides what each one finds. The test fills proposals, drafts or
 * questions, calls load(), then acts on the stores, which call back into the struct for their
 * answers. Answers are steered by accept and slackResult, and the three stores are given the same
 * account session, analytics and announcer. A change to a list reaches its store with the next
 * load.
 */
#pragma once

// The three stores of what waits beside a conversation, over scripted
// loaders and answerers, for the approvals host and slot tests.

#include "models/memory/MemoryProposal.h"
#include "models/timeline/AlongsideApproval.h"
#include "models/slack/SlackDraft.h"
#include "models/workspace/KeyQuestion.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/attention/KeyQuestionStore.h"
#include "services/memory/MemoryProposalStore.h"
#include "services/slack/SlackDraftStore.h"
#include "tests/services/workspace/ListedThreadsLookup.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <stdexcept>

namespace quorell::test {

// An approval from the source, as the card shows it.
inline AlongsideApproval sourceApproval(const QString &id, AlongsideApproval::Source source)
{
    // Apart from id and source the fields set here are fixed, so two approvals made here differ in
    // nothing else.
    AlongsideApproval approval;
    approval.id = id;
    approval.threadTitle = QStringLiteral("Reading list");
    approval.wyrleName = QStringLiteral("Planning");
    approval.question = QStringLiteral("Remember that the offsite budget stays under 4,000?");
    approval.source = std::move(source);
    approval.canApprove = true;
    return approval;
}

// The callbacks capture this, so the struct has to stay at one address for as long as its stores
// live.
struct ApprovalSourceStores
{
    ApprovalSourceStores()
    {
        memory = std::make_unique<MemoryProposalStore>(MemoryProposalStore::Dependencies{
            .session = accountSession,
            .loader = [this](QString) -> QCoro::Task<QList<MemoryProposal>> {
                ++memoryLoads;
                // Hands out a copy, so editing proposals later leaves the list already returned as
                // it was.
                co_return QList<MemoryProposal>(proposals);
            },
            .reviewer = [this](QString, bool, QString) -> QCoro::Task<MemoryProposal> {
                // Read when the review runs, so a test can turn accept off after loading and get a
                // refusal.
                if (!accept)
                    throw std::runtime_error("refused");
                // The reviewed id is ignored: with m1 and m2 held, a review of m2 is answered with
                // m1. An empty list gives a default-constructed proposal rather than a failure.
                co_return proposals.value(0);
            },
            .threadLoader = [](QString, QString) -> QCoro::Task<Thread> { throw std::runtime_error("no thread"); },
            .listedThread = test::noListedThreads(),
            .wyrles = [] { return QList<Wyrle>(); },
            .analytics = analytics,
            .announcer = announcer,
        });
        // The answerer here does not look at accept; another outcome is set through slackResult.
        slack = std::make_unique<SlackDraftStore>(SlackDraftStore::Dependencies{
            .session = accountSession,
            .loader = [this](QString) -> QCoro::Task<QList<SlackDraft>> {
                ++slackLoads;
                co_return QList<SlackDraft>(drafts);
            },
            .answerer = [this](QString, bool, QString) -> QCoro::Task<SlackDraftResult> { co_return slackResult; },
            .listedThread = test::noListedThreads(),
            .wyrles = [] { return QList<Wyrle>(); },
            .analytics = analytics,
            .announcer = announcer,
        });
        keys = std::make_unique<KeyQuestionStore>(KeyQuestionStore::Dependencies{
            .session = accountSession,
            .loader = [this](QString) -> QCoro::Task<QList<KeyQuestion>> { co_return QList<KeyQuestion>(questions); },
            .answerer = [this](QString, KeyQuestionAnswer, QString) -> QCoro::Task<KeyQuestionAnswerResult> {
                if (!accept)
                    throw std::runtime_error("refused");
                co_return KeyQuestionAnswerResult{};
            },
            .afterAnswer = [] {},
            .analytics = analytics,
            .announcer = announcer,
        });
    }

    // Loads what the lists hold now.
    void load()
    {
        // Memory and Slack loads are counted in their loaders, key question loads are not.
        runTask(memory->refresh());
        runTask(slack->refresh());
        runTask(keys->refresh());
    }

    static MemoryProposal proposal(const QString &id, std::optional<QString> threadId)
    {
        return MemoryProposal{.id = id,
            .wyrleId = QStringLiteral("w1"),
            .threadId = std::move(threadId),
            .content = QStringLiteral("Remember ") + id,
            .status = QStringLiteral("pending")};
    }

    static SlackDraft draft(const QString &id, std::optional<QString> threadId)
    {
        return SlackDraft{.id = id,
            .wyrleId = QStringLiteral("w1"),
            .threadId = std::move(threadId),
            .channelId = QStringLiteral("C1"),
            .channelName = QStringLiteral("general"),
            .text = QStringLiteral("Text of ") + id};
    }

    // Unlike the other two makers this takes no thread: the question sits in t1.
    static KeyQuestion question(const QString &id)
    {
        return KeyQuestion{.id = id,
            .wyrleId = QStringLiteral("w1"),
            .threadId = QStringLiteral("t1"),
            .question = QStringLiteral("Question ") + id};
    }

    AccountSession accountSession{QStringLiteral("user-a")};
    RecordedSurfaceViews recorded;
    // Bound to recorded's service, so recorded has to be declared before it.
    AnalyticsService &analytics = recorded.service();
    RecordingAnnouncer announcer;
    bool accept = true;
    int memoryLoads = 0;
    int slackLoads = 0;
    QList<MemoryProposal> proposals;
    QList<SlackDraft> drafts;
    QList<KeyQuestion> questions;
    SlackDraftResult slackResult{.status = SlackDraftResult::sentStatus};
    // Declared after the session, analytics and announcer, so the stores are destroyed before what
    // they were given.
    std::unique_ptr<MemoryProposalStore> memory;
    std::unique_ptr<SlackDraftStore> slack;
    std::unique_ptr<KeyQuestionStore> keys;
};

} // namespace quorell::test
