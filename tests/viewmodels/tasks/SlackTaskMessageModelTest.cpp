/*
 * Checks how the model behind a task's Slack message reads it, picks what to show, retries, and
 * treats replies that come late. One fixture runs the model over the real API client and a fake
 * backend, which covers the request path, HTTP errors and JSON. The other parks each read in
 * DeferredCalls, so a test can settle overlapping reads in an order of its choosing. With a user
 * signed in, appeared() starts a read and retry() starts another; results reach the model while
 * events are pumped.
 */
#include "viewmodels/tasks/SlackTaskMessageModel.h"

#include "api/slack/SlackMentionsAPI.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Shown = SlackTaskMessageModel::Shown;

// {t} stands for the task id segment, so this one route answers for each id used below.
const QByteArray slackMessagePath = QByteArrayLiteral("/api/v1/tasks/{t}/slack/message");

// Without a text the key is left out altogether, rather than sent as null or as an empty string.
QJsonObject slackMessageReply(std::optional<QString> text, const QString &status)
{
    QJsonObject reply{{QStringLiteral("status"), status}};
    if (text)
        reply.insert(QStringLiteral("text"), *text);
    return reply;
}

// The model over the real client against the fake backend.
class SlackTaskMessageModelWire : public test::APIClientFixture
{
protected:
    // signedIn is read once, here, so a test that signs the user out must do so before it makes
    // the model.
    std::unique_ptr<SlackTaskMessageModel> makeModel(const QString &taskId)
    {
        return std::make_unique<SlackTaskMessageModel>(taskId,
            SlackTaskMessageModel::Dependencies{
                .read =
                    [this](QString id, QString userId, CancellationToken token) {
                        return SlackMentionsAPI::taskMessage(std::move(id), std::move(userId), *client,
                            std::move(token));
                    },
                .userId = signedIn.value_or(QString()),
            });
    }

    // Counts by the end of the path, so other requests the client may send don't disturb the
    // number.
    qsizetype messageReads() const
    {
        qsizetype reads = 0;
        for (const fake::Request &request : backend.requests())
            reads += request.path().endsWith("/slack/message") ? 1 : 0;
        return reads;
    }
};

TEST_F(SlackTaskMessageModelWire, AFailedReadOffersTryAgainUntilTheMessageComes)
{
    // The replies are used up in order: 404, then 500, then the message for each later read. Both
    // errors must end in the same failure state.
    backend.on("GET", slackMessagePath)
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("no such task")}}, 404))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("boom")}}, 500))
        .always(
            fake::Reply::json(slackMessageReply(QStringLiteral("Can you look at the deploy?"), QStringLiteral("ok"))));
    const auto model = makeModel(QStringLiteral("slack task/1"));
    model->appeared();
    EXPECT_EQ(model->shown(), Shown::reading);
    ASSERT_TRUE(test::pumpUntil([&] { return model->failed(); }));
    EXPECT_EQ(model->shown(), Shown::failure);
    // The id "slack task/1" must stay one path segment, so its space becomes %20 and its slash
    // %2F.
    EXPECT_EQ(backend.requests().last().target, "/api/v1/tasks/slack%20task%2F1/slack/message");

    model->retry();
    // failed() was already true after the first read; waiting for the second request as well keeps
    // this from passing on the old failure.
    ASSERT_TRUE(test::pumpUntil([&] { return messageReads() == 2 && model->failed(); }));
    EXPECT_EQ(model->shown(), Shown::failure);

    model->retry();
    ASSERT_TRUE(test::pumpUntil([&] { return model->message().has_value(); }));
    EXPECT_EQ(model->shown(), Shown::text);
    EXPECT_FALSE(model->failed());
    EXPECT_EQ(model->message()->text, QStringLiteral("Can you look at the deploy?"));
    EXPECT_EQ(messageReads(), 3);
}

TEST_F(SlackTaskMessageModelWire, AnUnavailableMessageStaysShownWhileItIsReadAgain)
{
    backend.on("GET", slackMessagePath)
        .once(fake::Reply::json(slackMessageReply(std::nullopt, SlackTaskMessage::unavailableStatus)))
        .always(fake::Reply::json(QJsonObject{}, 500));
    const auto model = makeModel(QStringLiteral("t1"));
    model->appeared();
    ASSERT_TRUE(test::pumpUntil([&] { return model->message().has_value(); }));
    // A reply without text still counts as a message: the model shows its status instead of a
    // failure.
    EXPECT_EQ(model->shown(), Shown::status);
    model->retry();
    ASSERT_TRUE(test::pumpUntil([&] { return model->failed(); }));
    // The failure is kept but not shown: the reply before it still stands.
    EXPECT_EQ(model->shown(), Shown::status);
    EXPECT_EQ(model->message()->status, SlackTaskMessage::unavailableStatus);
}

TEST_F(SlackTaskMessageModelWire, NobodySignedInSendsNothing)
{
    // The backend would answer if asked, so a count of zero below means that no request went out.
    backend.on("GET", slackMessagePath)
        .always(fake::Reply::json(slackMessageReply(QStringLiteral("hi"), QStringLiteral("ok"))));
    signedIn.reset();
    const auto model = makeModel(QStringLiteral("t1"));
    model->appeared();
    model->retry();
    // Gives a request, had one been started, the chance to reach the backend before the count is
    // taken.
    test::pumpEvents();
    // With no read and no failure the model stays in its initial state, even after a retry.
    EXPECT_EQ(model->shown(), Shown::reading);
    EXPECT_EQ(messageReads(), 0);
}

TEST(SlackTaskMessageModelTest, EachStatusHasItsSentenceAndOnlyUnavailableRetries)
{
    // "unavailable", "rate_limited" and a null status share this sentence, yet only "unavailable"
    // offers a retry: the sentence alone doesn't tell whether the button belongs there.
    const QString unavailable =
        QStringLiteral("Slack didn't return this message. It may have been deleted, or Slack didn't answer.");
    const struct
    {
        QString status;
        QString sentence;
        bool retries;
    } cases[] = {
        {QStringLiteral("direct_message"),
            QStringLiteral("Quorell can't read direct messages. Open it in Slack to see the message."), false},
        {QStringLiteral("not_read_here"),
            QStringLiteral("This wyrle no longer reads that Slack conversation. Open it in Slack to see the message."),
            false},
        {QStringLiteral("not_connected"),
            QStringLiteral(
                "The Slack account this was sent from isn't connected any more. Open it in Slack to see the message."),
            false},
        {QStringLiteral("unavailable"), unavailable, true},
        {QStringLiteral("rate_limited"), unavailable, false},
        {QString(), unavailable, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SlackTaskMessageModel::statusSentence(c.status), c.sentence) << c.status.toStdString();
        EXPECT_EQ(SlackTaskMessageModel::offersRetry(c.status), c.retries) << c.status.toStdString();
    }
}

// Reads the test answers one by one, for overlapping reads and the page going.
class SlackTaskMessageModelReads : public ::testing::Test
{
protected:
    // Ends the reads a test left waiting. The test's model is a local and already gone by then, so
    // the cancellation has no model to reach.
    void TearDown() override { reads.failWaiting(std::make_exception_ptr(Cancelled{})); }

    std::unique_ptr<SlackTaskMessageModel> makeModel()
    {
        // Each read is recorded as "<task id> <user id>", for example "t1 uid-1", which is what
        // argsSent() gives back.
        return std::make_unique<SlackTaskMessageModel>(QStringLiteral("t1"),
            SlackTaskMessageModel::Dependencies{
                .read = [this](QString id, QString userId,
                            CancellationToken token) { return reads.take(id + u' ' + userId, std::move(token)); },
                .userId = signedIn.value_or(QString()),
            });
    }

    static SlackTaskMessage text(const QString &text)
    {
        return SlackTaskMessage{.text = text, .status = QStringLiteral("ok")};
    }

    // Settled calls stay in the list, so an index is the order in which the reads began: calls[2]
    // is the third read even after the first two have finished.
    test::DeferredCalls<SlackTaskMessage> reads;
    std::optional<QString> signedIn = QStringLiteral("uid-1");
};

TEST_F(SlackTaskMessageModelReads, OnlyTheNewestReadCounts)
{
    const auto model = makeModel();
    model->appeared();
    model->retry();
    ASSERT_TRUE(test::pumpUntil([&] { return reads.calls.size() == 2; }));
    // The newer read is answered first. The older reply then arrives last and must not overwrite
    // it, so the order of arrival doesn't decide, the order of starting does.
    reads.calls[1].reply.finish(text(QStringLiteral("second")));
    test::pumpEvents();
    reads.calls[0].reply.finish(text(QStringLiteral("first")));
    test::pumpEvents();
    EXPECT_EQ(model->message()->text, QStringLiteral("second"));

    model->retry();
    ASSERT_TRUE(test::pumpUntil([&] { return reads.calls.size() == 3; }));
    model->retry();
    ASSERT_TRUE(test::pumpUntil([&] { return reads.calls.size() == 4; }));
    // The same rule for errors: the third read fails after the fourth has begun, so its failure is
    // dropped and failed() stays false.
    reads.calls[2].reply.fail(std::make_exception_ptr(std::runtime_error("offline")));
    test::pumpEvents();
    EXPECT_FALSE(model->failed());
    reads.calls[3].reply.finish(text(QStringLiteral("fourth")));
    test::pumpEvents();
    EXPECT_EQ(model->message()->text, QStringLiteral("fourth"));
}

TEST_F(SlackTaskMessageModelReads, AReplyAfterTheModelWentWithItsAccountChangesNothingAndReadsNoMore)
{
    auto model = makeModel();
    model->appeared();
    // Nothing is pumped before this check: appeared() must have called read, with the user's id,
    // by the time it returns.
    ASSERT_EQ(reads.argsSent(), QStringList{QStringLiteral("t1 uid-1")});
    // Signing out or switching takes the account's content, and the model, away.
    model.reset();
    // The reply lands with no model left to take it. The test passes when resuming the read
    // touches nothing of the destroyed model and no second call follows.
    reads.calls[0].reply.finish(text(QStringLiteral("for uid-1")));
    test::pumpEvents();
    EXPECT_EQ(reads.calls.size(), 1);
}

TEST_F(SlackTaskMessageModelReads, LeavingTheScreenCancelsTheReadSilently)
{
    const auto model = makeModel();
    model->appeared();
    // Cancelling must not look like an error: the model goes back to reading, with failed() false,
    // and no failure is left behind for the next visit.
    model->disappeared();
    test::pumpEvents();
    EXPECT_EQ(model->shown(), Shown::reading);
    EXPECT_FALSE(model->failed());
    // No message came before the page was left, so appearing again has to start a second read.
    model->appeared();
    ASSERT_EQ(reads.calls.size(), 2);
    // When a reply carries both a text and a status other than "ok", the text wins.
    reads.calls[1].reply.finish(
        SlackTaskMessage{.text = QStringLiteral("both"), .status = QStringLiteral("unavailable")});
    test::pumpEvents();
    EXPECT_EQ(model->shown(), Shown::text);
}

} // namespace
} // namespace quorell
