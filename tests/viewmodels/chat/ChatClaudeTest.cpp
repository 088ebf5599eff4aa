/*
 * Drives the Claude settings of a thread with saves and reloads that the test answers by hand.
 * claude is what the screen shows and savedClaude what the thread is known to have; a choice
 * changes the first at once and starts a save, whose answer settles the second. When the latest
 * choice fails, the screen falls back to the saved settings and the thread is read again, while
 * the failure of an older choice leaves the shown one alone. Copies of the thread can carry a
 * date, and one older than the adopted copy is dropped. Events are pumped after an answer before
 * its effect is checked.
 */
#include "tests/viewmodels/chat/ChatViewModelFixture.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "viewmodels/chat/ChatClaude.h"
#include "viewmodels/chat/ChatComposer.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The account alone tells one choice from another; the log of save calls names it too.
ThreadClaude claudeOf(const char *account)
{
    return ThreadClaude{.providerAccountId = u8(account), .permissions = QStringLiteral("ask_first")};
}

// Times fall on one fixed day in UTC, so "09:00" is older than "10:00" by the clock alone.
QDateTime claudeTime(const char *hhmm)
{
    return QDateTime::fromString(QStringLiteral("2024-01-02T%1:00Z").arg(u8(hhmm)), Qt::ISODate);
}

// Wrapped as an exception pointer because that is what fail takes. In these tests status 400
// counts as a refusal and 500 does not.
std::exception_ptr claudeHttpError(int status)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::nullopt}));
}

const QString claudeSaveFailedText = QStringLiteral("Couldn't change this thread's Claude settings. Try again.");

class ChatClaudeTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        ChatViewModelFixture::SetUp();
        // A call puts its own completion in saves and then waits, so saves[0] answers the first
        // choice and saves[1] the second, whichever the test answers first.
        scripts.saveThreadClaude = [this](QString, ThreadClaude) -> QCoro::Task<ClaudeSaveResult> {
            SharedCompletion<ClaudeSaveResult> answer = held<ClaudeSaveResult>();
            saves.append(answer);
            co_return co_await answer.wait();
        };
        scripts.loadThreadAfterClaudeSaves = [this](QString) -> QCoro::Task<Thread> {
            SharedCompletion<Thread> answer = held<Thread>();
            reloads.append(answer);
            co_return co_await answer.wait();
        };
    }

    // The connection belongs to this model's facade, so a new model needs it made again; the count
    // itself stays in the fixture.
    ChatContext &makeClaudeModel()
    {
        ChatContext &model = makeContext();
        QObject::connect(&model.facade(), &ChatViewModel::changed, [this](ChatViewModel::Field field) {
            if (field == ChatViewModel::Field::claudeRejections)
                ++rejectionNotices;
        });
        return model;
    }

    // Chooses settings and lets its save start.
    void choose(ChatContext &model, const ThreadClaude &settings)
    {
        model.claude().chooseClaude(settings);
        pumpEvents();
    }

    Thread threadRecord(std::optional<ThreadClaude> claude, std::optional<QDateTime> updatedAt)
    {
        Thread record = thread;
        record.claude = std::move(claude);
        record.updatedAt = std::move(updatedAt);
        return record;
    }

    QList<SharedCompletion<ClaudeSaveResult>> saves;
    QList<SharedCompletion<Thread>> reloads;
    int rejectionNotices = 0;
};

TEST_F(ChatClaudeTest, ChoiceShowsAtOnceAndTheLaterChoiceDecides)
{
    ChatContext &model = makeClaudeModel();
    choose(model, claudeOf("a"));
    EXPECT_EQ(model.claude().claude(), claudeOf("a"));
    choose(model, claudeOf("b"));
    // The second save starts while the first is still open. The test stops here otherwise, since
    // it indexes both below.
    ASSERT_EQ(saves.size(), 2);

    // The server normalised A; the screen still shows the later choice.
    ThreadClaude storedA = claudeOf("a");
    storedA.model = QStringLiteral("opus");
    saves[0].finish(ClaudeSaveResult::saved(storedA));
    pumpEvents();
    EXPECT_EQ(model.claude().savedClaude(), storedA);
    EXPECT_EQ(model.claude().claude(), claudeOf("b"));

    saves[1].finish(ClaudeSaveResult::saved(claudeOf("b")));
    pumpEvents();
    EXPECT_EQ(model.claude().savedClaude(), claudeOf("b"));
    EXPECT_EQ(model.claude().claude(), claudeOf("b"));
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_FALSE(model.composer().workspaceEventError());
    const QString line = QStringLiteral("saveThreadClaude %1 ").arg(sessionThread);
    EXPECT_EQ(depCalls, (QStringList{line + u8("a"), line + u8("b")}));
}

TEST_F(ChatClaudeTest, SaveWithoutSettingsMakesTheChoiceTheSavedOne)
{
    ChatContext &model = makeClaudeModel();
    choose(model, claudeOf("a"));
    // An answer that says saved but brings no settings lets the choice itself become the saved
    // value.
    saves[0].finish(ClaudeSaveResult::saved(std::nullopt));
    pumpEvents();
    EXPECT_EQ(model.claude().savedClaude(), claudeOf("a"));
    EXPECT_EQ(model.claude().claude(), claudeOf("a"));
}

TEST_F(ChatClaudeTest, LatestChoiceRefusedFallsBackAndReadsTheThreadAgain)
{
    // The reload applies unless its record is older than the one adopted.
    const struct
    {
        const char *reloadedAt;
        std::optional<ThreadClaude> shownAfterReload;
    } cases[] = {
        {"11:00", claudeOf("server")},
        {"09:00", claudeOf("x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reloadedAt);
        // The lists and the count outlive the model, and saves[0] has to be this row's save and
        // not the one of the row before.
        saves.clear();
        reloads.clear();
        rejectionNotices = 0;
        ChatContext &model = makeClaudeModel();
        // Gives the screen something to fall back to and sets the date to beat. A reload of 11:00
        // is newer and shows "server"; one of 09:00 is dropped and "x" stays.
        model.claude().adoptClaude(claudeOf("x"), claudeTime("10:00"));
        choose(model, claudeOf("a"));

        saves[0].fail(claudeHttpError(400));
        pumpEvents();
        EXPECT_EQ(model.claude().claudeRejections(), 1);
        EXPECT_EQ(rejectionNotices, 1);
        // The fallback does not wait for the reload, which is still unanswered here.
        EXPECT_EQ(model.claude().claude(), claudeOf("x"));
        EXPECT_EQ(model.composer().workspaceEventError(), claudeSaveFailedText);
        ASSERT_EQ(reloads.size(), 1);
        EXPECT_TRUE(depCalls.contains(QStringLiteral("loadThreadAfterClaudeSaves ") + sessionThread));

        reloads[0].finish(threadRecord(claudeOf("server"), claudeTime(c.reloadedAt)));
        pumpEvents();
        EXPECT_EQ(model.claude().claude(), c.shownAfterReload);
        EXPECT_EQ(model.claude().savedClaude(), c.shownAfterReload);
    }
}

TEST_F(ChatClaudeTest, LatestChoiceSkippedOrCutShortFallsBackQuietly)
{
    const struct
    {
        const char *name;
        std::function<void(SharedCompletion<ClaudeSaveResult> &)> answer;
    } cases[] = {
        {"skipped", [](SharedCompletion<ClaudeSaveResult> &save) { save.finish(ClaudeSaveResult::skipped()); }},
        {"cancelled",
            [](SharedCompletion<ClaudeSaveResult> &save) { save.fail(std::make_exception_ptr(Cancelled())); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        saves.clear();
        reloads.clear();
        ChatContext &model = makeClaudeModel();
        model.claude().adoptClaude(claudeOf("x"), claudeTime("10:00"));
        choose(model, claudeOf("a"));

        c.answer(saves[0]);
        pumpEvents();
        EXPECT_EQ(model.claude().claude(), claudeOf("x"));
        EXPECT_FALSE(model.composer().workspaceEventError());
        EXPECT_EQ(model.claude().claudeRejections(), 0);
        // The screen shows no error and counts no refusal, but the thread is still read again.
        ASSERT_EQ(reloads.size(), 1);

        // A failed reload leaves the screen as it is.
        reloads[0].fail(claudeHttpError(503));
        pumpEvents();
        EXPECT_EQ(model.claude().claude(), claudeOf("x"));
        EXPECT_EQ(model.claude().savedClaude(), claudeOf("x"));
    }
}

TEST_F(ChatClaudeTest, OlderChoiceFailingOnlyCountsARefusal)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        int rejections;
    } cases[] = {
        {"refused", claudeHttpError(400), 1},
        {"server error", claudeHttpError(500), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        saves.clear();
        reloads.clear();
        ChatContext &model = makeClaudeModel();
        choose(model, claudeOf("a"));
        choose(model, claudeOf("b"));

        // The choice b is still being saved and decides what shows, so this failure brings no
        // error text, no fallback and no reload. A 400 is counted all the same, a 500 is not.
        saves[0].fail(c.error);
        pumpEvents();
        EXPECT_EQ(model.claude().claudeRejections(), c.rejections);
        EXPECT_EQ(model.claude().claude(), claudeOf("b"));
        // Neither save has succeeded and no copy was adopted, so there are no saved settings.
        EXPECT_FALSE(model.claude().savedClaude());
        EXPECT_FALSE(model.composer().workspaceEventError());
        EXPECT_TRUE(reloads.isEmpty());
    }
}

TEST_F(ChatClaudeTest, LatestChoiceFailingWithoutRefusalShowsTheErrorOnly)
{
    ChatContext &model = makeClaudeModel();
    choose(model, claudeOf("a"));
    // An error that is no HTTP answer is not counted as a refusal. With nothing saved before,
    // falling back leaves the screen without settings.
    saves[0].fail(std::make_exception_ptr(std::runtime_error("offline")));
    pumpEvents();
    EXPECT_EQ(model.claude().claudeRejections(), 0);
    EXPECT_FALSE(model.claude().claude());
    EXPECT_EQ(model.composer().workspaceEventError(), claudeSaveFailedText);
    EXPECT_EQ(reloads.size(), 1);
}

TEST_F(ChatClaudeTest, RecordWhileSavingUpdatesOnlyTheSavedSettings)
{
    ChatContext &model = makeClaudeModel();
    choose(model, claudeOf("a"));

    // While a save is open, a thread copy must not overwrite the choice on screen; it replaces
    // just the settings to fall back to.
    model.claude().adoptClaude(claudeOf("server"), claudeTime("10:00"));
    EXPECT_EQ(model.claude().savedClaude(), claudeOf("server"));
    EXPECT_EQ(model.claude().claude(), claudeOf("a"));

    // The copy's date was taken: an older copy after the save is ignored.
    saves[0].finish(ClaudeSaveResult::saved(claudeOf("a")));
    pumpEvents();
    model.claude().adoptClaude(claudeOf("old"), claudeTime("09:00"));
    EXPECT_EQ(model.claude().claude(), claudeOf("a"));
    EXPECT_EQ(model.claude().savedClaude(), claudeOf("a"));
}

TEST_F(ChatClaudeTest, AdoptsOnlyCopiesNotOlderThanTheAdoptedOne)
{
    ChatContext &model = makeClaudeModel();
    model.claude().adoptClaude(claudeOf("ten"), claudeTime("10:00"));
    model.claude().adoptClaude(claudeOf("nine"), claudeTime("09:00"));
    EXPECT_EQ(model.claude().claude(), claudeOf("ten"));
    EXPECT_EQ(model.claude().savedClaude(), claudeOf("ten"));

    // Without a date it is taken and the date stays at 10:00.
    model.claude().adoptClaude(claudeOf("undated"), std::nullopt);
    EXPECT_EQ(model.claude().claude(), claudeOf("undated"));
    // 09:30 is newer than the dropped 09:00 copy but older than 10:00, the date that still counts
    // after the undated one.
    model.claude().adoptClaude(claudeOf("nine-thirty"), claudeTime("09:30"));
    EXPECT_EQ(model.claude().claude(), claudeOf("undated"));

    // Same date: taken.
    model.claude().adoptClaude(claudeOf("ten-again"), claudeTime("10:00"));
    EXPECT_EQ(model.claude().claude(), claudeOf("ten-again"));

    // Absent settings with a newer date clear both.
    model.claude().adoptClaude(std::nullopt, claudeTime("11:00"));
    EXPECT_FALSE(model.claude().claude());
    EXPECT_FALSE(model.claude().savedClaude());
}

TEST_F(ChatClaudeTest, AdoptsContextUnlessOlder)
{
    ChatContext &model = makeClaudeModel();
    QList<ChatViewModel::Field> changes;
    QObject::connect(&model.facade(), &ChatViewModel::changed, [&](ChatViewModel::Field field) { changes << field; });
    const ClaudeContext ten{.usedTokens = 10, .maxTokens = 100};
    const ClaudeContext nine{.usedTokens = 9, .maxTokens = 100};

    model.claude().adoptClaudeContext(ten, claudeTime("10:00"));
    model.claude().adoptClaudeContext(nine, claudeTime("09:00"));
    EXPECT_EQ(model.claude().claudeContext(), ten);
    model.claude().adoptClaudeContext(nine, std::nullopt);
    EXPECT_EQ(model.claude().claudeContext(), nine);
    // Same date as the adopted copy, so it is taken, and its absent value clears the old one.
    model.claude().adoptClaudeContext(std::nullopt, claudeTime("10:00"));
    EXPECT_FALSE(model.claude().claudeContext());
    // Four copies came but three changes are announced: the one dropped as too old is silent.
    EXPECT_EQ(changes, QList<ChatViewModel::Field>(3, ChatViewModel::Field::claudeContext));
}

TEST_F(ChatClaudeTest, SaveAnsweredAfterTheScreenWentChangesNothing)
{
    ChatContext &model = makeClaudeModel();
    choose(model, claudeOf("a"));
    // The view model goes while its save is open, so from here the checks read just the fixture's
    // own fields. With the screen still there, the 400 would count a refusal and start a reload.
    vm.reset();
    saves[0].fail(claudeHttpError(400));
    pumpEvents();
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_EQ(rejectionNotices, 0);
}

} // namespace
} // namespace quorell::test
