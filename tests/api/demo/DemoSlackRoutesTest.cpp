// The demo's Slack answering state read through the app's own records: the
// holds of a real reply, before and after an item was removed, are written
// back exactly as the backend sent them; a Slack task's message reads as the
// task detail reads it; a mention answered "Mine" is a task of its message.

#include "api/slack/SlackAnswersAPI.h"
#include "api/slack/SlackMentionsAPI.h"
#include "api/tasks/TaskEndpoints.h"

#include "base/json/Document.h"
#include "models/slack/SlackAnswers.h"
#include "models/slack/SlackMention.h"
#include "models/tasks/TaskItem.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"

#include <QtCore/QJsonDocument>

#include <algorithm>

using namespace quorell;
using namespace quorell::test;

namespace {

// Must match the Studio wyrle that the demo seeds; the holds, the mentions and the task list below
// are read from it.
const QString demoSlackStudioWyrle = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");

// Offers two ways to the same state: the typed operations through the client, and sentHolds, which
// reads the raw reply.
class DemoSlackRoutesTest : public APIClientFixture
{
protected:
    // The demo goes onto the base fixture's backend before its user signs in; sentHolds then needs
    // both the user and that user's token.
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }

    // The holds of the Studio wyrle's state as the backend's bytes carry them.
    QByteArray sentHolds()
    {
        // Goes through the transport and not through SlackAnswersAPI. A decoded record that lost a
        // field would lose it on both sides of the comparison, and the test would still pass.
        net::HTTPRequest request;
        request.method = "GET";
        request.url =
            backend.baseUrl().resolved(QUrl(u8("/api/v1/wyrles/") + demoSlackStudioWyrle + u8("/slack/answers")));
        // The client is not involved here, so the signed-in user's token has to be added by hand.
        request.headers.set("Authorization", "Bearer " + tokens.value(*signedIn).toUtf8());
        const net::HTTPResponse response = runTask(transport.send(request));
        EXPECT_EQ(response.status, 200);
        const QJsonValue holds = QJsonDocument::fromJson(response.body)[u8("holds")];
        EXPECT_TRUE(holds.isObject());
        // Encoding the parsed value again drops the spacing of the raw reply, so the comparison is
        // about keys and values.
        return json::encodeValue(holds);
    }
};

} // namespace

TEST_F(DemoSlackRoutesTest, TheHoldsOfARealReplyWriteBackByteForByte)
{
    // The holds are optional and the list is indexed by first(), so both are asserted before they
    // are read.
    const SlackAnswers seeded = runTask(SlackAnswersAPI::readSlackAnswers(demoSlackStudioWyrle, *signedIn, *client));
    ASSERT_TRUE(seeded.holds);
    ASSERT_EQ(seeded.holds->connectedApps.size(), 1);
    EXPECT_EQ(seeded.holds->connectedApps.first().provider, u8("linear"));
    EXPECT_EQ(seeded.holds->tools, QStringList{u8("web_search")});
    // sentHolds asks the backend at the moment it is called, so it has to follow the read or
    // change it is compared with.
    EXPECT_EQ(json::encode(*seeded.holds), sentHolds());

    // The false takes the Linear item off. It is not lost: it moves from the connected apps to the
    // removed items of the same kind, which must then equal the list as it was seeded.
    const SlackAnswers removed = runTask(SlackAnswersAPI::changeSlackAnswerHold(demoSlackStudioWyrle,
        u8("connected_app"), u8("demo-linear"), false, *signedIn, *client));
    ASSERT_TRUE(removed.holds);
    EXPECT_TRUE(removed.holds->connectedApps.isEmpty());
    EXPECT_EQ(removed.holds->removed.items(GrantItemKind::connectedApp), seeded.holds->connectedApps);
    EXPECT_EQ(json::encode(*removed.holds), sentHolds());
}

TEST_F(DemoSlackRoutesTest, ASlackTasksMessageComesAfterOneUnavailableRead)
{
    // The demo answers this task's first read as unavailable and the second with its text. The two
    // reads depend on each other, so another read of this task placed before them would break the
    // first check.
    const QString launch = u8("7d1e0c3a-6320-4b00-9000-000063200001");
    const SlackTaskMessage first = runTask(SlackMentionsAPI::taskMessage(launch, *signedIn, *client));
    EXPECT_EQ(first.status, SlackTaskMessage::unavailableStatus);
    EXPECT_FALSE(first.text);
    const SlackTaskMessage second = runTask(SlackMentionsAPI::taskMessage(launch, *signedIn, *client));
    // The text is optional, so its presence is tested before its opening words.
    EXPECT_TRUE(second.text && second.text->startsWith(u8("Could someone check the launch checklist")));

    // A direct message has a status of its own, while an unknown task id gives the same
    // unavailable status as above and no HTTP error.
    const SlackTaskMessage direct =
        runTask(SlackMentionsAPI::taskMessage(u8("7d1e0c3a-6320-4b00-9000-000063200002"), *signedIn, *client));
    EXPECT_EQ(direct.status, SlackTaskMessage::directMessageStatus);
    EXPECT_EQ(runTask(SlackMentionsAPI::taskMessage(u8("no-such-task"), *signedIn, *client)).status,
        SlackTaskMessage::unavailableStatus);
}

TEST_F(DemoSlackRoutesTest, AMentionAnsweredMineBecomesASlackTaskWhoseMessageReadsAtOnce)
{
    const SlackMentions waiting = runTask(SlackMentionsAPI::list(demoSlackStudioWyrle, *signedIn, *client));
    // Calling first() on an empty list is not allowed, so the test stops here when nothing is
    // waiting.
    ASSERT_FALSE(waiting.mentions.isEmpty());
    // Copied out of the list, since the text and the link are compared again after the answer.
    const SlackMention mention = waiting.mentions.first();

    // The true stands for "Mine", and the reply then names the task that was made.
    const std::optional<QString> taskId = runTask(SlackMentionsAPI::answer(mention, true, *signedIn, *client));
    ASSERT_TRUE(taskId);
    // Finding the task in the Studio list proves that it was stored there, which the returned id
    // alone would not. The iterator points into this list, so the list has to outlive it.
    const QList<TaskItem> tasks = runTask(fetchWyrleTasks(demoSlackStudioWyrle, signedIn, *client));
    const auto made = std::find_if(tasks.cbegin(), tasks.cend(), [&](const TaskItem &t) { return t.id == *taskId; });
    // Stops before the end iterator could be dereferenced.
    ASSERT_NE(made, tasks.cend());
    EXPECT_EQ(made->title, mention.text);
    EXPECT_EQ(made->payload.source, u8("slack"));
    ASSERT_TRUE(made->payload.sourceLink());
    EXPECT_EQ(made->payload.sourceLink()->url, *mention.permalink);

    // Unlike the seeded launch task, a task made from a mention has its message on the first read.
    const SlackTaskMessage message = runTask(SlackMentionsAPI::taskMessage(*taskId, *signedIn, *client));
    EXPECT_EQ(message.text, mention.text);
}
