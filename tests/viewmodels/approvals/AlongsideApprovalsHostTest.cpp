/*
 * Builds a host over a scripted turn side and real stores, and checks what it puts into the
 * approvals queue and when. A test changes the fixture's fields, which the host reads back through
 * the callbacks it was given, then calls sync() itself or fires a change and lets the run loop do
 * it. The outcome is read from the host's own queue, the showing card first.
 */
#include "viewmodels/approvals/AlongsideApprovalsHost.h"

#include "platform/runloop/RunLoopObservers.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/approvals/ApprovalSourceStores.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The labels land in the title and name, so a test can tell which label callback the host passed
// in. The thread id stands in the source and on the approval itself, which lets the open-thread
// test match it.
AlongsideApproval hostTurnApproval(const QString &id, const SourceLabels &labels)
{
    AlongsideApproval approval;
    approval.id = id;
    approval.threadTitle = labels.place;
    approval.wyrleName = labels.detail;
    approval.question = QStringLiteral("Run it?");
    approval.source = AlongsideApprovalTurnSource{.threadId = QStringLiteral("t-turn")};
    approval.threadId = QStringLiteral("t-turn");
    approval.canApprove = true;
    return approval;
}

// A host over scripted sources: the sending threads and turn approvals are
// the test's, the stores are real over scripted loaders.
class AlongsideApprovalsHostTest : public ::testing::Test
{
protected:
    AlongsideApprovalsHostTest()
    {
        // The callbacks read the fixture's fields at call time, so a test only has to change a
        // field and sync again.
        host = std::make_unique<AlongsideApprovalsHost>(AlongsideApprovalsHost::Dependencies{
            .sendingThreadIds = [this] { return sending; },
            .turnApprovals =
                [this](const std::function<SourceLabels(const QString &)> &labels) {
                    // Counts how often the host asks for turn approvals, which the burst test
                    // reads as the number of syncs.
                    ++syncs;
                    QList<AlongsideApproval> approvals;
                    for (const QString &id : turnIds)
                        approvals << hostTurnApproval(id, labels(QStringLiteral("t-turn")));
                    return approvals;
                },
            .threadLabels =
                [](const QString &) {
                    return SourceLabels{QStringLiteral("Title"), QStringLiteral("Wyrle")};
                },
            .keyQuestionLabels =
                [](const KeyQuestion &) {
                    return SourceLabels{QStringLiteral("Q"), QStringLiteral("W")};
                },
            .openThreadId = [this] { return openThread; },
            .observe = [this](const QObject *, std::function<void()> onChange) { observeChange = std::move(onChange); },
            .memoryProposals = *stores.memory,
            .slackDrafts = *stores.slack,
            .keyQuestions = *stores.keys,
            .runLoop = runLoop,
            .clock = clock,
        });
    }

    // Lists the showing card and then the waiting ones, or nothing when the queue is empty.
    QStringList shownIds() const
    {
        QStringList ids;
        if (const auto &showing = host->approvals().showing())
            ids << showing->approval.id;
        for (const AlongsideApproval &approval : host->approvals().waiting())
            ids << approval.id;
        return ids;
    }

    FakeClock clock;
    RunLoopObservers runLoop;
    ApprovalSourceStores stores;
    QSet<QString> sending;
    QStringList turnIds;
    std::optional<QString> openThread;
    int syncs = 0;
    // Filled when the host registers through observe. The burst test calls it right after
    // construction, so registering has to happen in the host's constructor; an empty std::function
    // would throw.
    std::function<void()> observeChange;
    // Declared last so that it is destroyed first, while the clock, run loop and stores it refers
    // to still exist.
    std::unique_ptr<AlongsideApprovalsHost> host;
};

TEST_F(AlongsideApprovalsHostTest, GathersEverySourceInOrderAndSkipsThoselessItems)
{
    host->sync();
    EXPECT_FALSE(host->approvals().showing());

    turnIds = {QStringLiteral("turn-a"), QStringLiteral("turn-b")};
    // The item without a thread stands first among the proposals and last among the drafts, so its
    // position cannot be what leaves it out.
    stores.proposals = {ApprovalSourceStores::proposal(QStringLiteral("m-loose"), std::nullopt),
        ApprovalSourceStores::proposal(QStringLiteral("m-1"), QStringLiteral("t1"))};
    stores.drafts = {ApprovalSourceStores::draft(QStringLiteral("s-1"), QStringLiteral("t1")),
        ApprovalSourceStores::draft(QStringLiteral("s-loose"), std::nullopt)};
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1"))};
    stores.load();
    host->sync();

    // Store items carry a prefix for their source, which keeps their ids apart from each other and
    // from the turn ids, which pass unchanged.
    EXPECT_EQ(shownIds(),
        (QStringList{QStringLiteral("turn-a"), QStringLiteral("turn-b"), QStringLiteral("memory:m-1"),
            QStringLiteral("slack:s-1"), QStringLiteral("key-question:k-1")}));
    EXPECT_EQ(host->approvals().showing()->approval.threadTitle, QStringLiteral("Title"));
}

TEST_F(AlongsideApprovalsHostTest, BurstsOfChangesSyncOnceAtTheEndOfThePass)
{
    // Five rounds with two notifications each make ten changes, from the turn side and from a
    // store, for a single sync.
    for (int i = 0; i < 5; ++i) {
        observeChange();
        Q_EMIT stores.keys->changed(KeyQuestionStore::Field::list);
    }
    EXPECT_EQ(syncs, 0) << "never inside the notification";
    runLoopPasses(2);
    EXPECT_EQ(syncs, 1);
}

TEST_F(AlongsideApprovalsHostTest, AThreadThatStopsSendingReloadsProposalsThenDrafts)
{
    struct Step
    {
        QSet<QString> sending;
        // A running total since the start of the test, not the count for this step.
        int reloads;
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    // The first sync never reloads; starting to send reloads nothing; losing
    // an id reloads even while another starts.
    const QList<Step> steps = {
        {{a}, 0},
        {{a, b}, 0},
        {{b}, 1},
        {{a}, 2},
        {{}, 3},
        {{}, 3},
    };
    // Going from {b} to {a} loses b, so the total rises from 1 to 2 although a starts. The last
    // step goes from empty to empty, loses nothing and stays at 3.
    for (const Step &step : steps) {
        sending = step.sending;
        host->sync();
        // The reloads finish on the event loop, so it has to run before they are counted.
        pumpEvents();
        EXPECT_EQ(stores.memoryLoads, step.reloads) << step.sending.values().join(u',').toStdString();
        EXPECT_EQ(stores.slackLoads, step.reloads);
    }
}

TEST_F(AlongsideApprovalsHostTest, TheThreadOnScreenGetsItsOwnRequestFirst)
{
    stores.proposals = {ApprovalSourceStores::proposal(QStringLiteral("m-1"), QStringLiteral("t1"))};
    stores.load();
    // Shows m-1 alone first, so that turn-a joins as the later arrival.
    host->sync();
    turnIds = {QStringLiteral("turn-a")};
    host->sync();
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("memory:m-1"), QStringLiteral("turn-a")}))
        << "no thread on screen: as they came";

    // Matches the thread of turn-a, while m-1 belongs to t1 and has to step back.
    openThread = QStringLiteral("t-turn");
    host->sync();
    EXPECT_EQ(host->approvals().openThreadId(), openThread);
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("turn-a"), QStringLiteral("memory:m-1")}));
}

} // namespace
} // namespace quorell::test
