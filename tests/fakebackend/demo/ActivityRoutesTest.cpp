/*
 * Checks that the activity feed and the message route tell the same story. It signs in, reads the
 * unread agent replies, and asks each reply's thread for its single newest message. Id, role and
 * time are then compared between the two answers, so a mismatch is reported with its thread.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class ActivityRoutesTest : public DemoBackendFixture
{};

// Each reply the activity tells of is there when the person opens its
// thread: the thread's newest message, the agent's.
TEST_F(ActivityRoutesTest, EachUnreadReplyIsTheNewestMessageOfItsThread)
{
    serveSignedIn();
    const net::HTTPResponse activity = call("GET", QStringLiteral("/api/v1/activity"));
    ASSERT_EQ(activity.status, 200);
    const QJsonArray replies = QJsonDocument::fromJson(activity.body)[QStringLiteral("unread_agent_replies")].toArray();
    // With no replies the loop below would pass without checking anything.
    ASSERT_FALSE(replies.isEmpty());
    for (const QJsonValue &reply : replies) {
        const QString threadId = reply[QStringLiteral("thread_id")].toString();
        const net::HTTPResponse newest =
            call("GET", QStringLiteral("/api/v1/threads/%1/messages?limit=1").arg(threadId));
        ASSERT_EQ(newest.status, 200) << threadId.toStdString();
        const QJsonArray messages = QJsonDocument::fromJson(newest.body).array();
        // An empty thread stops the test here, before messages[0] is read, and names the reply's
        // title.
        ASSERT_EQ(messages.size(), 1) << reply[QStringLiteral("title")].toString().toStdString() << " opens empty";
        EXPECT_EQ(messages[0][QStringLiteral("id")], reply[QStringLiteral("last_reply_message_id")])
            << threadId.toStdString();
        EXPECT_EQ(messages[0][QStringLiteral("role")].toString(), QStringLiteral("assistant"))
            << threadId.toStdString();
        EXPECT_EQ(messages[0][QStringLiteral("created_at")], reply[QStringLiteral("last_message_at")])
            << threadId.toStdString();
    }
}

} // namespace
} // namespace quorell::fake
