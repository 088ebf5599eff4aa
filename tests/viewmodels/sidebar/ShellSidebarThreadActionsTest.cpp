// Rename, archive, unarchive and delete from the sidebar: their starts, the
// requests on the wire, and completions that find the world changed.

#include "viewmodels/sidebar/ShellSidebarThreadActions.h"

#include "services/analytics/FeatureAction.h"
#include "tests/viewmodels/sidebar/ShellSidebarFixture.h"
#include "tests/services/workspace/WorkspaceLoadedAnew.h"
#include "viewmodels/shell/ShellThreadAction.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::navW1;
using test::sidebarIds;
using test::sidebarThread;

// Starts each test with a wyrle selected, a model built and one active thread in the loaded list.
// Backend replies are usually held at a gate, so a test can look at the state before the answer,
// change something, and then release it.
class ShellSidebarThreadActionsTest : public test::ShellSidebarFixture
{
protected:
    void SetUp() override
    {
        ShellSidebarFixture::SetUp();
        navigator->selectWyrle(navW1);
        makeModel();
        home.setWyrleThreads({thread});
        home.setLoadedThreadsWyrleId(navW1);
    }

    // The reply of the update: the thread with the body's changes.
    static fake::Reply echoUpdate(const fake::Request &request, Thread thread)
    {
        // Only keys that are in the body change the thread, so a rename reply leaves the archive
        // flag alone and the other way round.
        const QJsonObject body = request.json().object();
        if (body.contains(QStringLiteral("title")))
            thread.title = body.value(QStringLiteral("title")).toString();
        if (body.contains(QStringLiteral("is_archived")))
            thread.isArchived = body.value(QStringLiteral("is_archived")).toBool();
        // Ten minutes later than the thread passed in, which makes the reply the newer version.
        // The thread must have an updatedAt.
        thread.updatedAt = thread.updatedAt->addSecs(600);
        return threadReply(thread);
    }

    // Waits until the model has dropped the thread's id, which marks the end of the request
    // whether it succeeded or failed. The set is read again on each turn, so pass the model's own
    // set and not a copy of it.
    bool released(const QSet<QString> &ids) const
    {
        return test::pumpUntil([&] { return !ids.contains(thread.id); });
    }

    // The slash in the id is deliberate: it must reach the server as t%2F1, or it would split the
    // path into one more segment.
    Thread thread = sidebarThread(QStringLiteral("t/1"), navW1, 1, QStringLiteral("Old"));
};

TEST_F(ShellSidebarThreadActionsTest, ARenameShowsAtOnceAndSendsOnlyTheTrimmedTitleWithoutTheKey)
{
    // Held back so that the new title and the pending id can be checked while no answer exists
    // yet.
    const std::shared_ptr<fake::Gate> put = updates().hold();
    const FeatureAttempt rename = attempt(FeatureAction::threadRename);
    model->commitRename(ThreadActionTarget{thread, rename}, QStringLiteral("  New\n"));
    EXPECT_EQ(home.wyrleThreads().first().title, QStringLiteral("New"));
    EXPECT_TRUE(model->renameRequestIds().contains(thread.id));

    ASSERT_TRUE(arrived(put));
    EXPECT_EQ(put->request().target, "/api/v1/threads/t%2F1");
    EXPECT_EQ(put->request().json().object(), (QJsonObject{{QStringLiteral("title"), QStringLiteral("New")}}));
    // A rename goes out without this header, even though a wyrle is selected.
    EXPECT_TRUE(put->request().header("X-Wyrle-Key").isEmpty());
    put->release(echoUpdate(put->request(), thread));
    ASSERT_TRUE(released(model->renameRequestIds()));
    EXPECT_EQ(home.wyrleThreads().first().title, QStringLiteral("New"));
    // The time comes from the reply, so the server's thread has replaced the local one and not
    // merely confirmed its title.
    EXPECT_EQ(home.wyrleThreads().first().updatedAt, thread.updatedAt->addSecs(600));
    EXPECT_EQ(resultsOf(rename), test::lines({"success"}));
    EXPECT_FALSE(home.threadActionFailureTitle());
}

TEST_F(ShellSidebarThreadActionsTest, ARefusedStartSendsNothingAndEndsItsAttemptAsNotReady)
{
    const std::shared_ptr<fake::Gate> held = updates().hold();
    const FeatureAttempt blank = attempt(FeatureAction::threadRename);
    // Only white space: nothing is left after trimming, so no request starts and the old title
    // stays.
    model->commitRename(ThreadActionTarget{thread, blank}, QStringLiteral(" \n\t"));
    const FeatureAttempt first = attempt(FeatureAction::threadArchive);
    const FeatureAttempt second = attempt(FeatureAction::threadArchive);
    model->setArchived(true, thread, first);
    // The first archive of the same thread is still pending, so the second attempt ends at once
    // while the first goes on without a result.
    model->setArchived(true, thread, second);
    Thread noWyrle = thread;
    noWyrle.wyrleId.reset();
    // The thread's own wyrle and the selected one are both taken away, which leaves the delete
    // with no wyrle to run in.
    navigator->setSelectedWyrleId(std::nullopt);
    const FeatureAttempt nowhere = attempt(FeatureAction::threadDelete);
    model->commitDelete(ThreadActionTarget{noWyrle, nowhere});

    EXPECT_EQ(resultsOf(blank), test::lines({"failure not_ready"}));
    EXPECT_EQ(resultsOf(second), test::lines({"failure not_ready"}));
    EXPECT_EQ(resultsOf(nowhere), test::lines({"failure not_ready"}));
    EXPECT_TRUE(resultsOf(first).isEmpty());
    // The first archive alone is still out, held by the backend.
    ASSERT_TRUE(arrived(held));
    ASSERT_TRUE(test::pumpUntil([this] { return model->runningTasks() == 1; }));
    EXPECT_EQ(requestsTo("PUT", "/api/v1/threads/").size(), 1);
    EXPECT_EQ(home.wyrleThreads().first().title, QStringLiteral("Old"));
}

TEST_F(ShellSidebarThreadActionsTest, AFailedRenameRollsBackUnlessTheTitleMovedOnMeanwhile)
{
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
        // Absent when the thread is no longer in the list; the rollback is then checked on the
        // selected thread instead.
        std::optional<QString> expectedTitle;
    };
    const QList<Case> cases{
        {"nothing else happened", [] {}, QStringLiteral("Old")},
        {"another device renamed it",
            [this] {
                Thread renamed = thread;
                renamed.title = QStringLiteral("Elsewhere");
                // Newer than the thread that was renamed, so it stands for a later change. The
                // failed rename must not put "Old" back over it.
                renamed.updatedAt = thread.updatedAt->addSecs(60);
                model->applyUpdatedThread(renamed);
            },
            QStringLiteral("Elsewhere")},
        {"it left the list", [this] { home.setWyrleThreads({}); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back what the case before changed. The failure title is cleared as well, since a
        // leftover one would let the check below pass without a new failure.
        home.setWyrleThreads({thread});
        appState->selectThread(thread);
        home.setThreadActionFailureTitle(std::nullopt);
        const std::shared_ptr<fake::Gate> put = updates().hold();
        const FeatureAttempt rename = attempt(FeatureAction::threadRename);
        model->commitRename(ThreadActionTarget{thread, rename}, QStringLiteral("New"));
        ASSERT_TRUE(arrived(put));
        c.meanwhile();
        put->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 500));
        ASSERT_TRUE(released(model->renameRequestIds()));
        if (c.expectedTitle)
            EXPECT_EQ(home.wyrleThreads().first().title, c.expectedTitle);
        else
            EXPECT_EQ(appState->selectedThread()->title, QStringLiteral("Old"));
        // Expected in all three cases: the user hears of the failure even when there was no title
        // to roll back.
        EXPECT_EQ(home.threadActionFailureTitle(), QStringLiteral("Couldn't rename the thread"));
        EXPECT_EQ(resultsOf(rename), test::lines({"failure server_error"}));
        // The log grows over the cases, so only its last entry belongs to this one.
        EXPECT_EQ(printed.last(), QStringLiteral("❌ Failed to rename conversation"));
    }
}

TEST_F(ShellSidebarThreadActionsTest, ACompletionThatOutlivedItsAccountOrWorkspaceChangesNothingInTheSidebar)
{
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
    };
    const QList<Case> cases{
        {"a new workspace was applied", [this] { test::loadWorkspaceAnew(*workspace, QStringLiteral("uid-1")); }},
        // Last: the sidebar keeps the ended session's thread changes.
        {"the account's session ended", [this] { endSession(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is filled again for each case, so both start from the title "Old".
        home.setWyrleThreads({thread});
        const std::shared_ptr<fake::Gate> put = updates().hold();
        const FeatureAttempt rename = attempt(FeatureAction::threadRename);
        model->commitRename(ThreadActionTarget{thread, rename}, QStringLiteral("New"));
        ASSERT_TRUE(arrived(put));
        c.meanwhile();
        // Normally a 500 would roll the title back to "Old" and show a failure. Here the
        // completion is out of date, so "New" stays and nothing is shown.
        put->release(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 500));
        ASSERT_TRUE(released(model->renameRequestIds()));
        EXPECT_EQ(home.wyrleThreads().first().title, QStringLiteral("New"));
        EXPECT_FALSE(home.threadActionFailureTitle());
        // The attempt still has to end exactly once. The kind of failure is left open, as the two
        // cases need not give the same one.
        ASSERT_EQ(resultsOf(rename).size(), 1);
        EXPECT_TRUE(resultsOf(rename).first().startsWith(QStringLiteral("failure")));
    }
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(ShellSidebarThreadActionsTest, AnArchiveAnsweredAfterTheSessionEndedIsNeitherShownNorPublished)
{
    const std::shared_ptr<fake::Gate> put = updates().hold();
    model->beginArchiveChange(thread, true);
    ASSERT_TRUE(arrived(put));
    endSession();
    // The server did accept the archive, so this covers the success path: even a good answer must
    // not reach a sidebar whose session is gone.
    put->release(echoUpdate(put->request(), thread));
    // The pending id is released all the same; otherwise the thread would stay blocked for further
    // archive changes.
    ASSERT_TRUE(released(model->archiveRequestIds()));
    EXPECT_TRUE(model->archivedRows().isEmpty());
    EXPECT_TRUE(announcer.announcements().isEmpty());
    EXPECT_FALSE(home.threadActionFailureTitle());
    EXPECT_FALSE(workspace->metadataThreadById().contains(thread.id)) << "the thread service was not told";
    EXPECT_EQ(requestsTo("PUT", "/api/v1/threads/").size(), 1);
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(ShellSidebarThreadActionsTest, ArchivingClosesTheThreadFirstAndAnnouncesOnlyWhatTheReplyConfirms)
{
    // Opened first, so that archiving has a place to close.
    navigator->openPlace(*WorkspaceTab::from(WorkspaceTabType::thread(thread)), navW1);
    const std::shared_ptr<fake::Gate> put = updates().hold();
    model->beginArchiveChange(thread, true);
    // Checked before the request is awaited: the queue is cancelled, then the stream stopped and
    // the place closed, all without waiting for the server.
    EXPECT_EQ(streaming, (test::lines({"cancel queue t/1", "stop t/1"})));
    EXPECT_FALSE(navigator->currentPlace());
    ASSERT_TRUE(arrived(put));
    EXPECT_EQ(put->request().json().object(), (QJsonObject{{QStringLiteral("is_archived"), true}}));
    put->release(echoUpdate(put->request(), thread));
    ASSERT_TRUE(released(model->archiveRequestIds()));
    EXPECT_EQ(announcer.announcements().size(), 1);
    EXPECT_EQ(announcer.announcements().first().text, QStringLiteral("Archived Old"));
    EXPECT_EQ(sidebarIds(model->archivedRows()), test::lines({"t/1"}));

    // A reply that still says archived: applied, not announced.
    Thread untitled = thread;
    untitled.title.reset();
    // Builds replies with growing times, 1200 and then 1800 seconds after the start. The first
    // reply was at 600, so each one is newer than the last and is not taken for an outdated
    // version.
    const auto replyAt = [&](int seconds, bool archived) {
        Thread reply = untitled;
        reply.isArchived = archived;
        reply.updatedAt = thread.updatedAt->addSecs(seconds);
        return threadReply(reply);
    };
    updates().once(replyAt(1200, true));
    model->beginArchiveChange(untitled, false);
    // Waits for the second request itself, because the count of announcements is meant to stay the
    // same and cannot show that anything happened.
    ASSERT_TRUE(test::pumpUntil([&] { return requestsTo("PUT", "/api/v1/threads/").size() == 2; }));
    ASSERT_TRUE(released(model->archiveRequestIds()));
    EXPECT_EQ(announcer.announcements().size(), 1);

    updates().once(replyAt(1800, false));
    model->beginArchiveChange(untitled, false);
    ASSERT_TRUE(test::pumpUntil([&] { return announcer.announcements().size() == 2; }));
    EXPECT_EQ(announcer.announcements().last().text, QStringLiteral("Unarchived Untitled"));
    // Still the two entries from archiving: unarchiving neither cancels a queue nor stops a
    // stream.
    EXPECT_EQ(streaming.size(), 2);
}

TEST_F(ShellSidebarThreadActionsTest, AFailedArchiveKeepsItsLocalEffectsAndSaysWhichVerbFailed)
{
    // Answers every update this way, so a repeated request would fail as well.
    updates().always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 503));
    // False asks for unarchiving, and the message and the log line must name that verb although
    // the thread was not archived to begin with.
    model->beginArchiveChange(thread, false);
    ASSERT_TRUE(test::pumpUntil([&] { return home.threadActionFailureTitle().has_value(); }));
    EXPECT_EQ(home.threadActionFailureTitle(), QStringLiteral("Couldn't unarchive the thread"));
    EXPECT_EQ(printed, test::lines({"❌ Failed to unarchive conversation"}));
    ASSERT_TRUE(released(model->archiveRequestIds()));
}

TEST_F(ShellSidebarThreadActionsTest, DeletingClearsEverythingOnlyAfterSuccess)
{
    Thread other = sidebarThread(QStringLiteral("t2"), navW1, 2);
    home.setWyrleThreads({thread, other});
    // The thread is put into both lists, selected and opened, so that the delete has something to
    // clear in each place.
    model->setArchivedThreads({thread});
    appState->selectThread(thread);
    navigator->openPlace(*WorkspaceTab::from(WorkspaceTabType::thread(thread)), navW1);
    const std::shared_ptr<fake::Gate> del = deletes().hold();
    const FeatureAttempt first = attempt(FeatureAction::threadDelete);
    // Stands for the open confirmation; committing has to close it at once, before the server
    // answers.
    model->setDeletingThread(ThreadActionTarget{thread, first});
    model->commitDelete(ThreadActionTarget{thread, first});
    EXPECT_FALSE(model->deletingThread());
    EXPECT_TRUE(streaming.isEmpty()) << "its queued messages stay until the delete went through";
    const FeatureAttempt second = attempt(FeatureAction::threadDelete);
    // The first delete is still held, so a second one for the same thread is refused and sends
    // nothing.
    model->commitDelete(ThreadActionTarget{thread, second});
    EXPECT_EQ(resultsOf(second), test::lines({"failure not_ready"}));

    ASSERT_TRUE(arrived(del));
    // Unlike archiving, deleting leaves the place open until the server has confirmed it.
    EXPECT_TRUE(navigator->currentPlace());
    del->release(fake::Reply::json(QJsonObject{{QStringLiteral("ok"), true}}));
    ASSERT_TRUE(released(model->deleteRequestIds()));
    EXPECT_EQ(sidebarIds(home.wyrleThreads()), test::lines({"t2"}));
    EXPECT_TRUE(model->archivedThreads().isEmpty());
    EXPECT_FALSE(appState->selectedThread());
    EXPECT_FALSE(navigator->currentPlace());
    EXPECT_EQ(resultsOf(first), test::lines({"success"}));
    EXPECT_EQ(streaming, test::lines({"discard t/1"}));

    deletes().once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}, 500));
    model->commitDelete(ThreadActionTarget{other, attempt(FeatureAction::threadDelete)});
    // The first delete succeeded and set no failure title, so a value here can only come from this
    // second one.
    ASSERT_TRUE(test::pumpUntil([&] { return home.threadActionFailureTitle().has_value(); }));
    EXPECT_EQ(home.threadActionFailureTitle(), QStringLiteral("Couldn't delete the thread"));
    EXPECT_EQ(printed, test::lines({"❌ Failed to delete conversation"}));
    EXPECT_EQ(streaming, test::lines({"discard t/1"})) << "a failed delete keeps the thread's queued messages";
}

TEST_F(ShellSidebarThreadActionsTest, AHandedOverActionRunsOnceWithoutConfirmationAfterItsBindingEmptied)
{
    deletes().always(fake::Reply::json(QJsonObject{{QStringLiteral("ok"), true}}));
    const FeatureAttempt remove = analytics->commitFeatureAttempt(attempt(FeatureAction::threadDelete));
    // Handed over before the sidebar is shown. It has to wait there, and the empty streaming log
    // shows that nothing has run yet.
    home.setSidebarThreadAction(ShellThreadAction::remove(thread, remove));
    EXPECT_TRUE(streaming.isEmpty());
    model->shown();
    // Runs the action again after shown(). The binding is emptied when the action is taken, so a
    // single DELETE goes out, as the count at the end confirms.
    model->performThreadAction();
    EXPECT_FALSE(home.sidebarThreadAction());
    EXPECT_FALSE(model->deletingThread());
    ASSERT_TRUE(test::pumpUntil([&] { return resultsOf(remove) == test::lines({"success"}); }));
    EXPECT_EQ(streaming, test::lines({"discard t/1"}));

    updates().always([&](const fake::Request &request) { return echoUpdate(request, thread); });
    // The sidebar is already shown, so setting the action is enough to run it; neither shown() nor
    // performThreadAction() is called again.
    home.setSidebarThreadAction(
        ShellThreadAction::rename(thread, QStringLiteral("Handed"), attempt(FeatureAction::threadRename)));
    EXPECT_FALSE(home.sidebarThreadAction());
    EXPECT_TRUE(model->renameRequestIds().contains(thread.id));
    EXPECT_EQ(requestsTo("DELETE", "/api/v1/threads/").size(), 1);
}

TEST_F(ShellSidebarThreadActionsTest, ADismissedSheetCancelsItsAttemptButNotOneAlreadyCommitted)
{
    model->beginRename(thread);
    // Copied before the sheet is cleared, since the attempt is out of reach through the model
    // afterwards.
    const FeatureAttempt dismissed = model->renamingThread()->attempt;
    model->setRenamingThread(std::nullopt);
    EXPECT_EQ(resultsOf(dismissed), test::lines({"cancelled"}));

    // Keeps the rename below unanswered. An empty result then means that the attempt is still
    // running and was not cancelled.
    updates().hold();
    model->beginDelete(thread);
    EXPECT_EQ(model->deleteConfirmationTitle(thread), QStringLiteral("Delete “Old”?"));
    EXPECT_EQ(model->deleteConfirmationMessage(), QStringLiteral("The thread and its messages are removed."));
    model->beginRename(thread);
    const ThreadActionTarget target = *model->renamingThread();
    model->commitRename(target, QStringLiteral("New"));
    // The sheet closes after the commit as well. The attempt now belongs to the running request,
    // so this must not end it as cancelled.
    model->setRenamingThread(std::nullopt);
    EXPECT_TRUE(resultsOf(target.attempt).isEmpty());
}

} // namespace
} // namespace quorell
