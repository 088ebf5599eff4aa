/*
 * Drives the question store through loads and answers whose replies the tests hold back, so that
 * replies can cross, fail or arrive after the session has ended. A test starts a coroutine,
 * releases its reply through loads or answers, and reads how it ended with runTask or
 * endsCancelled. signIn builds a new session and store, while held replies, recorded calls and
 * announcements belong to the fixture and go on adding up, which is why many checks take the last
 * entry or a difference. The final test looks at the place labels apart from the store.
 */
#include "base/async/SharedCompletion.h"
#include "services/attention/KeyQuestionStore.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountSession.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/attention/KeyQuestionPlaceLabels.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// Replies the test releases one by one, in any order.
template <typename T>
class HeldKeyQuestionReplies
{
public:
    // Gives every call a completion of its own, found again by its place in the order of calls,
    // counted from 0. An empty value stands for a refusal and is turned into an exception, so the
    // caller sees a failed call and not an empty result.
    QCoro::Task<T> next()
    {
        const SharedCompletion<std::optional<T>> call;
        // Stored before the wait, so that count() already includes the call while it is waiting.
        m_calls.append(call);
        const std::optional<T> value = co_await call.wait();
        if (!value)
            throw std::runtime_error("refused");
        co_return T(*value);
    }

    // The call made last has the index count() - 1, which the tests use when they do not track the
    // number. An index passed to succeed or fail must be below this count.
    qsizetype count() const { return m_calls.size(); }
    void succeed(qsizetype index, T value) { release(index, std::move(value)); }
    void fail(qsizetype index) { release(index, std::nullopt); }

private:
    void release(qsizetype index, std::optional<T> value)
    {
        m_calls[index].finish(std::move(value));
        // Lets the resumed coroutine run before succeed or fail returns, so a test can check the
        // effects on its next line.
        pumpEvents();
    }

    QList<SharedCompletion<std::optional<T>>> m_calls;
};

// Two calls with the same arguments give equal questions, which lets the tests compare the store's
// list with newly made ones.
KeyQuestion keyQuestion(const char *id, QStringList choices = {})
{
    return KeyQuestion{.id = QString::fromUtf8(id),
        .wyrleId = QStringLiteral("w1"),
        .threadId = QStringLiteral("t1"),
        .question = QStringLiteral("Go ahead?"),
        .choices = std::move(choices)};
}

// The order matters: the outcome test shows that the same two choices reversed are not treated as
// an approval.
const QStringList approveDeny{QStringLiteral("Approve"), QStringLiteral("Deny")};

class KeyQuestionStoreTest : public AnalyticsTest
{
protected:
    KeyQuestionStoreTest() { signIn(QStringLiteral("user-a")); }

    // A new session for userId, with its store.
    void signIn(const QString &userId)
    {
        // Ends the old session together with its store before the next one is built, so store must
        // be set again below.
        session.reset();
        session.emplace(userId);
        store = &session->make<KeyQuestionStore>(KeyQuestionStore::Dependencies{
            .session = *session,
            .loader =
                [this](QString accountId) {
                    // Recorded when the store asks, not when the reply is released, so a load that
                    // fails is listed too.
                    loadAccounts.append(accountId);
                    return loads.next();
                },
            .answerer =
                [this](QString questionId, KeyQuestionAnswer answer, QString accountId) {
                    sentAnswers.append({questionId, answer, accountId});
                    return answers.next();
                },
            .afterAnswer = [this] { ++afterAnswerRuns; },
            .analytics = service(),
            .announcer = announcer,
        });
    }

    // A refresh whose load returns questions at once.
    bool load(QList<KeyQuestion> questions)
    {
        // The refresh has to be started first, as its call to the loader creates the reply
        // released on the next line. Other loads may still be waiting at lower indexes.
        QCoro::Task<bool> refresh = store->refresh();
        loads.succeed(loads.count() - 1, std::move(questions));
        return runTask(std::move(refresh));
    }

    // Returns the task still waiting for its reply; the caller releases that through answers and
    // then runs the task. An answer the store refuses needs no release.
    QCoro::Task<bool> answer(const char *id, std::optional<QString> choice, std::optional<QString> text = std::nullopt)
    {
        return store->answer(QString::fromUtf8(id), std::move(choice), std::move(text),
            AnalyticsEntryPoint::inlineContent);
    }

    QString lastAnnouncement() const
    {
        return announcer.announcements().isEmpty() ? QString() : announcer.announcements().constLast().text;
    }

    // Counts since the start of the test, across sign-ins.
    qsizetype events(const char *name) { return client.named(QString::fromUtf8(name)).size(); }

    struct SentAnswer
    {
        QString questionId;
        KeyQuestionAnswer answer;
        QString accountId;
    };

    HeldKeyQuestionReplies<QList<KeyQuestion>> loads;
    HeldKeyQuestionReplies<KeyQuestionAnswerResult> answers;
    QStringList loadAccounts;
    QList<SentAnswer> sentAnswers;
    int afterAnswerRuns = 0;
    RecordingAnnouncer announcer;
    // Declared after the recorders and held replies, so it is destroyed before them and the
    // store's callbacks never outlive what they write to.
    std::optional<AccountSession> session;
    // Owned by the session; it is valid until the next session.reset().
    KeyQuestionStore *store = nullptr;
};

} // namespace

TEST_F(KeyQuestionStoreTest, AFailedLoadKeepsTheListUntilTheNextLoad)
{
    ASSERT_TRUE(load({keyQuestion("q1")}));
    QCoro::Task<bool> failing = store->refresh();
    // Index 1, since the load above used 0.
    loads.fail(1);
    EXPECT_FALSE(runTask(std::move(failing)));
    EXPECT_TRUE(store->loadFailed());
    EXPECT_EQ(store->questions(), QList<KeyQuestion>{keyQuestion("q1")});

    // An empty list that loaded well is not a failure: it replaces q1 and takes back the failed
    // state.
    ASSERT_TRUE(load({}));
    EXPECT_FALSE(store->loadFailed());
    // The first load, the failed one and the empty one, each asked for the same user.
    EXPECT_EQ(loadAccounts, QStringList(3, QStringLiteral("user-a")));
}

TEST_F(KeyQuestionStoreTest, OnlyTheNewestLoadApplies)
{
    // Both are started before any reply is in, so the first is already outdated when its reply
    // arrives. The result of refresh tells whether its list was applied, not whether the loader
    // succeeded.
    QCoro::Task<bool> first = store->refresh();
    QCoro::Task<bool> second = store->refresh();
    loads.succeed(0, {keyQuestion("old")});
    loads.succeed(1, {keyQuestion("new")});
    EXPECT_FALSE(runTask(std::move(first))) << "superseded even though its load succeeded";
    EXPECT_TRUE(runTask(std::move(second)));
    EXPECT_EQ(store->questions(), QList<KeyQuestion>{keyQuestion("new")});
}

TEST_F(KeyQuestionStoreTest, ALoadStartedBeforeARecordedAnswerDoesNotBringTheQuestionBack)
{
    ASSERT_TRUE(load({keyQuestion("q1"), keyQuestion("q2")}));
    // This is load 1, asked for before the answer to q1 is recorded.
    QCoro::Task<bool> staleLoad = store->refresh();
    QCoro::Task<bool> answering = answer("q1", QStringLiteral("Yes"));
    answers.succeed(0, {QStringLiteral("ok")});
    EXPECT_TRUE(runTask(std::move(answering)));
    // The reply still lists q1 as open, because it was asked for too early to know of the answer.
    // Applying it would bring the question back, so the load is dropped and returns false.
    loads.succeed(1, {keyQuestion("q1"), keyQuestion("q2")});
    EXPECT_FALSE(runTask(std::move(staleLoad)));

    EXPECT_EQ(store->unansweredQuestions(), QList<KeyQuestion>{keyQuestion("q2")});
    EXPECT_TRUE(store->answeringIds().isEmpty());
    EXPECT_EQ(sentAnswers.constFirst().accountId, QStringLiteral("user-a"));
    // Runs once, for the recorded answer; the dropped load adds nothing.
    EXPECT_EQ(afterAnswerRuns, 1);
    EXPECT_EQ(events("action_intent"), 1);
    EXPECT_EQ(client.last(QStringLiteral("action_result"))[QStringLiteral("outcome")].toPlainText(),
        QStringLiteral("success"));

    // This load starts after the answer, so its list is taken as it is, even though it names q1
    // again.
    ASSERT_TRUE(load({keyQuestion("q1")}));
    EXPECT_TRUE(store->answered().isEmpty()) << "a successful load forgets local outcomes";
}

TEST_F(KeyQuestionStoreTest, AnAnswerToNothingPendingOrAlreadyInFlightIsNotSent)
{
    ASSERT_TRUE(load({keyQuestion("q1")}));
    // The id is not in the loaded list, so the task ends at once with false and has no reply to
    // wait for.
    EXPECT_FALSE(runTask(answer("missing", QStringLiteral("Yes"))));
    // Left waiting on purpose, so that q1 is still being answered when the second attempt comes.
    QCoro::Task<bool> first = answer("q1", QStringLiteral("Yes"));
    EXPECT_TRUE(store->answeringIds().contains(QStringLiteral("q1")));
    EXPECT_FALSE(runTask(answer("q1", QStringLiteral("Yes")))) << "a second tap sends nothing";
    // The answerer was called for the first attempt alone, so the reply to release is number 0.
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(events("action_intent"), 1) << "refused answers open no attempt";
    answers.succeed(0, {QStringLiteral("ok")});
    EXPECT_TRUE(runTask(std::move(first)));
    EXPECT_FALSE(runTask(answer("q1", QStringLiteral("Yes")))) << "already answered here";
    EXPECT_EQ(events("action_intent"), 1);
}

TEST_F(KeyQuestionStoreTest, TheOutcomeFollowsTheChoicesAndIsAnnounced)
{
    using Kind = AlongsideApprovalsOutcome::Kind;
    struct Case
    {
        QStringList choices;
        std::optional<QString> choice;
        std::optional<QString> text;
        Kind expected;
        const char *announcement;
    };
    // With the choices Approve, Deny and no text, the pick decides between approved and denied.
    // The same pick of Approve counts as merely answered when the choices are reversed (third
    // case) or when a text comes with it (fourth). Other choices and free text are answered too.
    const Case cases[] = {
        {approveDeny, QStringLiteral("Approve"), std::nullopt, Kind::approved, "Approved"},
        {approveDeny, QStringLiteral("Deny"), std::nullopt, Kind::denied, "Denied"},
        {{QStringLiteral("Deny"), QStringLiteral("Approve")}, QStringLiteral("Approve"), std::nullopt, Kind::answered,
            "Answered"},
        {approveDeny, QStringLiteral("Approve"), QStringLiteral("but later"), Kind::answered, "Answered"},
        {{QStringLiteral("Red"), QStringLiteral("Blue")}, QStringLiteral("Red"), QStringLiteral("dark"), Kind::answered,
            "Answered"},
        {{}, std::nullopt, QStringLiteral("free text"), Kind::answered, "Answered"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.announcement);
        // Each case gets a store with no earlier outcomes. The held answers and announcements
        // carry on from the case before, hence count() - 1 and the last entry below.
        signIn(QStringLiteral("user-a"));
        ASSERT_TRUE(load({keyQuestion("q", c.choices)}));
        QCoro::Task<bool> answering = answer("q", c.choice, c.text);
        answers.succeed(answers.count() - 1, {QStringLiteral("ok")});
        EXPECT_TRUE(runTask(std::move(answering)));
        EXPECT_EQ(store->answered().value(QStringLiteral("q")).kind, c.expected);
        EXPECT_EQ(lastAnnouncement(), QString::fromUtf8(c.announcement));
        // Whatever the outcome is called, choice and text are sent just as they were given.
        EXPECT_EQ(sentAnswers.constLast().answer, (KeyQuestionAnswer{.choice = c.choice, .text = c.text}));
    }
}

TEST_F(KeyQuestionStoreTest, AFailedAnswerReloadsAndSaysWhetherTheQuestionStillWaits)
{
    struct Case
    {
        QList<KeyQuestion> reloaded;
        bool staysFailed;
        const char *announcement;
    };
    // If the reloaded list still has q1, the failed mark stays and the user is asked to try again.
    // If the list comes back empty, the question is gone, and the mark goes with it.
    const Case cases[] = {
        {{keyQuestion("q1")}, true, "Couldn't confirm your answer. Try again."},
        {{}, false, "No longer waiting"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.announcement);
        signIn(QStringLiteral("user-a"));
        ASSERT_TRUE(load({keyQuestion("q1")}));
        QCoro::Task<bool> answering = answer("q1", QStringLiteral("Yes"));
        // The failure makes the store start a load by itself, which is why a load can be released
        // below without a refresh in the test.
        answers.fail(answers.count() - 1);
        EXPECT_TRUE(store->failedIds().contains(QStringLiteral("q1")));
        EXPECT_TRUE(store->answeringIds().contains(QStringLiteral("q1"))) << "answering until the reload is in";
        loads.succeed(loads.count() - 1, c.reloaded);
        // False in both cases: a question that has gone is not taken as proof that this answer
        // arrived.
        EXPECT_FALSE(runTask(std::move(answering)));
        EXPECT_EQ(store->failedIds().contains(QStringLiteral("q1")), c.staysFailed);
        EXPECT_TRUE(store->answeringIds().isEmpty());
        EXPECT_EQ(lastAnnouncement(), QString::fromUtf8(c.announcement));
        EXPECT_EQ(client.last(QStringLiteral("action_result"))[QStringLiteral("outcome")].toPlainText(),
            QStringLiteral("failure"));
    }
    // Failed answers do not run the follow-up, in either case.
    EXPECT_EQ(afterAnswerRuns, 0);

    // The second case left the list empty, so q1 must be loaded again before it can be answered.
    ASSERT_TRUE(load({keyQuestion("q1")}));
    QCoro::Task<bool> retry = answer("q1", QStringLiteral("Yes"));
    EXPECT_FALSE(store->failedIds().contains(QStringLiteral("q1"))) << "a new attempt clears the failed mark";
    answers.succeed(answers.count() - 1, {QStringLiteral("ok")});
    EXPECT_TRUE(runTask(std::move(retry)));
}

TEST_F(KeyQuestionStoreTest, RepliesAfterTheSessionEndedChangeNothingAnnounceNothingAndAskNoMore)
{
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        signIn(QStringLiteral("user-a"));
        ASSERT_TRUE(load({keyQuestion("q1")}));
        // One load and one answer are under way when the session ends, so both kinds of late reply
        // are covered in each round.
        QCoro::Task<bool> loading = store->refresh();
        QCoro::Task<bool> answering = answer("q1", QStringLiteral("Yes"));
        // Taken after both calls have started: loadsBefore - 1 is the index of the waiting
        // refresh, and any load started later would show as a difference.
        const qsizetype loadsBefore = loads.count();
        const qsizetype announcementsBefore = announcer.announcements().size();

        // Signing out or switching ends the session and its store.
        session.reset();
        // The store went with the session, so the pointer must not be used until signIn sets it
        // again.
        store = nullptr;
        // The held replies belong to the fixture and can still be released; the two tasks then
        // wake up to a session that has ended.
        loads.succeed(loadsBefore - 1, {keyQuestion("q1"), keyQuestion("q2")});
        if (succeeds)
            answers.succeed(answers.count() - 1, {QStringLiteral("ok")});
        else
            answers.fail(answers.count() - 1);
        // Both end as cancelled, which is neither true nor false, so a caller cannot mistake this
        // for a refused load or answer.
        EXPECT_TRUE(endsCancelled(std::move(loading)));
        EXPECT_TRUE(endsCancelled(std::move(answering)));
        EXPECT_EQ(loads.count(), loadsBefore) << "a failure after the session ended does not reload";
        EXPECT_EQ(announcer.announcements().size(), announcementsBefore);
    }
    EXPECT_EQ(afterAnswerRuns, 0) << "no change-feed poll for an account that is gone";
    // One for each round, the succeeding and the failing one.
    EXPECT_EQ(events("action_result"), 2) << "the attempts are still finished";

    // The next account's store starts empty and asks for its own user only.
    signIn(QStringLiteral("user-b"));
    EXPECT_TRUE(store->questions().isEmpty());
    EXPECT_TRUE(store->answered().isEmpty());
    EXPECT_TRUE(store->answeringIds().isEmpty());
    EXPECT_TRUE(store->failedIds().isEmpty());
    // The list still holds the loads of user-a, so the check below looks only at what was added
    // from here on.
    const qsizetype loadsAsked = loadAccounts.size();
    ASSERT_TRUE(load({keyQuestion("q1")}));
    QCoro::Task<bool> next = answer("q1", QStringLiteral("Yes"));
    answers.succeed(answers.count() - 1, {QStringLiteral("ok")});
    EXPECT_TRUE(runTask(std::move(next)));
    EXPECT_EQ(loadAccounts.mid(loadsAsked), QStringList{QStringLiteral("user-b")});
    EXPECT_EQ(sentAnswers.constLast().accountId, QStringLiteral("user-b"));
}

TEST(KeyQuestionPlaceLabels, FirstMatchingThreadDecidesAndUnknownPlacesFallBack)
{
    const QList<Wyrle> wyrles{Wyrle{.id = QStringLiteral("w1"), .name = QStringLiteral("Studio")},
        Wyrle{.id = QStringLiteral("w2"), .name = QStringLiteral("Lab")}};
    const auto thread = [](const char *id, std::optional<QString> title) {
        Thread t;
        t.id = QString::fromUtf8(id);
        t.title = std::move(title);
        return t;
    };
    // t2 is in both wyrles under different titles, to show which one wins, and t3 has a title
    // without text, to reach the fallback.
    const QMap<QString, QList<Thread>> byWyrle{
        {QStringLiteral("w2"), {thread("t2", QStringLiteral("In lab"))}},
        {QStringLiteral("w1"), {thread("t2", QStringLiteral("In studio")), thread("t3", QString())}},
    };
    const QList<Thread> recent{thread("t1", QStringLiteral("Recent"))};

    KeyQuestion question = keyQuestion("q");
    question.viaKey = MemoryProposalAccessKey{.label = QStringLiteral("CI")};
    question.wyrleId = QStringLiteral("w2");
    question.threadId = QStringLiteral("t1");
    // The thread title comes from the recent list and the wyrle name from the question's own
    // wyrleId.
    EXPECT_EQ(keyQuestionPlaceLabels(question, wyrles, recent, byWyrle),
        (KeyQuestionPlace{.threadTitle = QStringLiteral("Recent"), .wyrleName = QStringLiteral("Lab")}));
    question.threadId = QStringLiteral("t2");
    // The question belongs to w2, yet the title found is the one under w1, which comes first in
    // wyrles: the search for the thread does not look at the question's wyrle.
    EXPECT_EQ(keyQuestionPlaceLabels(question, wyrles, recent, byWyrle).threadTitle, QStringLiteral("In studio"))
        << "wyrles are searched in list order";
    // The thread is found, but its title has no text, so the label of the access key takes its
    // place.
    question.threadId = QStringLiteral("t3");
    EXPECT_EQ(keyQuestionPlaceLabels(question, wyrles, recent, byWyrle).threadTitle,
        QStringLiteral("Key \u201CCI\u201D"));

    // Without a key, and with ids found nowhere, both labels fall back to general words.
    question.viaKey.reset();
    question.wyrleId = QStringLiteral("gone");
    question.threadId = QStringLiteral("gone");
    EXPECT_EQ(keyQuestionPlaceLabels(question, wyrles, recent, byWyrle),
        (KeyQuestionPlace{.threadTitle = QStringLiteral("An access key"), .wyrleName = QStringLiteral("a wyrle")}));
    // With no lists at all the name is the same as for an unknown id.
    EXPECT_EQ(keyQuestionPlaceLabels(question, {}, {}, {}).wyrleName, QStringLiteral("a wyrle"));
}
