/*
 * Sends renames, archive changes and deletes through the real services down to the fake backend,
 * then compares the requests with the calls made around them. The manager's two callbacks write to
 * `streaming` together with the number of updates sent so far, which makes the order of stopping
 * and sending visible. The first test calls the manager directly; the second goes through the
 * chats tab's model, which takes the manager over when it is made. That is why SetUp() builds the
 * live objects before any makeModel().
 */
#include "viewmodels/mobilechats/LiveMobileChatsManager.h"

#include "services/account/AccountSession.h"
#include "services/threadchanges/ThreadChanges.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The live manager and the chats tab over the real thread service and the
// thread changes of uid-1's session, whose requests go to the fake backend.
class LiveMobileChatsManagerTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        // Comes first, because ThreadChanges below dereferences the thread service.
        makeLiveThreadService();
        changes = std::make_unique<ThreadChanges>(ThreadChanges::Dependencies{.session = session,
            .api = *client,
            .threads = *threadService,
            .store = *workspace});
        liveManager = std::make_unique<LiveMobileChatsManager>(LiveMobileChatsManager::Dependencies{
            .changes = *changes,
            .cancelQueuedMessages = [this](const QString &id) { streaming << QStringLiteral("cancel queue ") + id; },
            .stopTurnIfSending =
                [this](const QString &id) {
                    // The count of updates already sent is part of the text: "after 0 requests"
                    // means the turn was stopped before the first update left.
                    streaming << QStringLiteral("stop if sending ") + id
                            + QStringLiteral(" after %1 requests").arg(sentUpdates().size());
                },
        });
        // Builds each reply from the request's id and body alone. A body with no title gives "T1"
        // and one with no is_archived gives an active thread, whatever was sent before.
        updates().always([](const fake::Request &request) {
            Thread thread = chatsThread(request.pathParams.value(QStringLiteral("id")), chatsW1, 1);
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            thread.title = body.value(QStringLiteral("title")).toString(QStringLiteral("T1"));
            thread.isArchived = body.value(QStringLiteral("is_archived")).toBool();
            // Moves the reply from 10:01 to 10:02. That is still earlier than t3 at 10:03, so
            // renaming t2 does not reorder the list.
            thread.updatedAt = thread.updatedAt->addSecs(60);
            return fake::Reply::json(thread.toJson());
        });
    }

    fake::Route &updates() { return backend.on("PUT", "/api/v1/threads/{id}"); }

    QList<fake::Request> sentUpdates() const
    {
        // Loads and deletes go to the same backend, so only PUT requests below the threads path
        // are kept, in the order they were made.
        QList<fake::Request> sent;
        for (const fake::Request &request : backend.requests())
            if (request.method == "PUT" && request.path().startsWith("/api/v1/threads/"))
                sent.append(request);
        return sent;
    }

    QList<QJsonObject> sentBodies() const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &request : sentUpdates())
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }

    void TearDown() override
    {
        // Each object refers to the next: the model to the manager, the manager to the changes,
        // and the changes to the thread service and the store, which the base class drops last.
        model.reset();
        liveManager.reset();
        changes.reset();
        MobileChatsFixture::TearDown();
    }

    AccountSession session{QStringLiteral("uid-1")};
    std::unique_ptr<ThreadChanges> changes;
    QStringList streaming;
};

TEST_F(LiveMobileChatsManagerTest, ArchivingHandsBackTheQueueAndStopsTheTurnBeforeItSends)
{
    runTask(liveManager->setArchived(QStringLiteral("t1"), true, {}));
    EXPECT_EQ(streaming, texts({"cancel queue t1", "stop if sending t1 after 0 requests"}));
    runTask(liveManager->setArchived(QStringLiteral("t1"), false, {}));
    EXPECT_EQ(streaming.size(), 2) << "unarchiving touches neither";
    // Each body holds is_archived alone, so an archive change sends no title along.
    EXPECT_EQ(sentBodies(),
        (QList<QJsonObject>{QJsonObject{{QStringLiteral("is_archived"), true}},
            QJsonObject{{QStringLiteral("is_archived"), false}}}));
}

// Against the backend: the tab loads w1's threads, renames and archives one,
// and a delete the backend refuses keeps the thread and its queued messages.
TEST_F(LiveMobileChatsManagerTest, TheChatsTabLoadsRenamesArchivesAndSurvivesAFailedDelete)
{
    readyWorkspace({chatsWyrle(chatsW1)});
    QJsonArray listed;
    // Dated 10:01 to 10:03 and listed oldest first; the tab shows them newest first.
    for (int minute = 1; minute <= 3; ++minute)
        listed.append(chatsThread(QStringLiteral("t%1").arg(minute), chatsW1, minute, QStringLiteral("T%1").arg(minute))
                          .toJson());
    backend.on("GET", "/api/v1/wyrles/{id}/threads").always(fake::Reply::json(listed));
    backend.on("DELETE", "/api/v1/threads/{id}").always(fake::Reply::json(QJsonObject(), 500));
    makeModel();
    runTask(model->selectWyrle(chatsW1));
    ASSERT_TRUE(settled());
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t2", "t1"}));

    // Index 1 is t2, and index 2 below is t1.
    runTask(model->threadActions().renameThread(model->threads()[1], QStringLiteral("Plan"), std::nullopt));
    EXPECT_EQ(model->threads()[1].title, QStringLiteral("Plan"));

    runTask(model->threadActions().setThreadArchived(model->threads()[2], true, std::nullopt));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t2"}));
    EXPECT_EQ(chatsIds(model->archivedThreads()), texts({"t1"}));

    runTask(model->threadActions().deleteThread(QStringLiteral("t3"), std::nullopt));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t3", "t2"}));
    EXPECT_TRUE(model->threadActions().deleteFailed());
    // State is discarded only after a delete that worked, so a refused one leaves the queued
    // messages alone.
    EXPECT_TRUE(discarded.isEmpty());
    // The 1 request is the rename; the archive's own update had not been sent yet. The failed
    // delete added no entry.
    EXPECT_EQ(streaming, texts({"cancel queue t1", "stop if sending t1 after 1 requests"}));
}

} // namespace
} // namespace quorell::test
