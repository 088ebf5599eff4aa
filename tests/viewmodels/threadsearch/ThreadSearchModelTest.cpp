/*
 * Checks the thread search model: the pause before a request, its phases, the spoken announcements
 * and the dropping of outdated replies. A test starts a search, moves the fake clock past the
 * pause, answers the recorded call by hand and pumps events so that the model can take the reply.
 * Time moves only when a test advances the clock, and replies come only when it gives them, so
 * each order of events can be set up exactly. The clock, the announcer and the backend are shared
 * by all models that one test makes.
 */
#include "viewmodels/threadsearch/ThreadSearchModel.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/threadsearch/ScriptedThreadSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace quorell {
namespace {

using namespace std::chrono_literals;

using test::searchHit;

// A model over a fake clock and a scripted backend search.
class ThreadSearchModelTest : public ::testing::Test
{
protected:
    void TearDown() override { restart(); }

    // Drops the model, then releases the replies still pending.
    void restart()
    {
        model.reset();
        backend.releaseAll();
        // Lets the tasks woken by the released replies finish while the fixture still exists. The
        // announcer is replaced only afterwards, so nothing from an earlier case is left in its
        // record.
        test::pumpEvents();
        announcer = test::RecordingAnnouncer();
    }

    // Replaces the current model but keeps the recorded calls and announcements; a loop over cases
    // calls restart() first to begin with empty ones.
    ThreadSearchModel &make(ThreadSearchFallback fallback = ThreadSearchFallback::titles)
    {
        model = std::make_unique<ThreadSearchModel>(fallback,
            ThreadSearchModel::Dependencies{
                .clock = clock,
                .announcer = announcer,
                .search = backend.operation(),
            });
        return *model;
    }

    // Lets the search task start, then waits out the pause.
    void afterPause()
    {
        // Without this first pump the clock would move before the task waits on it, and the pause
        // would still lie ahead.
        test::pumpEvents();
        clock.advance(ThreadSearchModel::pause);
        test::pumpEvents();
    }

    QStringList announced() const
    {
        QStringList texts;
        for (const test::RecordingAnnouncer::Announcement &announcement : announcer.announcements())
            texts.append(announcement.text);
        return texts;
    }

    test::FakeClock clock;
    test::RecordingAnnouncer announcer;
    test::ScriptedThreadSearch backend;
    // A short name for the backend's own list, so it is emptied whenever releaseAll() clears that
    // list.
    QList<test::ScriptedThreadSearch::Call> &calls = backend.calls;
    // Declared last and so destroyed first, before the clock, announcer and backend it was built
    // on.
    std::unique_ptr<ThreadSearchModel> model;
};

TEST_F(ThreadSearchModelTest, TextWithoutTermsEndsTheSearchQuietly)
{
    ThreadSearchModel &search = make();
    search.search(QStringLiteral("plan"), QStringLiteral("w1"), true);
    afterPause();
    // Starts from a finished search with a hit, so the loop below can show that phase, results and
    // query are really cleared.
    calls[0].reply.finish({searchHit(QStringLiteral("t1"), QStringLiteral("the plan"))});
    test::pumpEvents();
    ASSERT_EQ(search.phase(), ThreadSearchPhase::done(true));
    const qsizetype announcedBefore = announcer.announcements().size();

    // Nothing at all, only blanks, and a pair of quotes around nothing: none of them yields a
    // term.
    for (const QString &text : {QString(), QStringLiteral("   \t"), QStringLiteral("\"\"")}) {
        SCOPED_TRACE(text.toStdString());
        search.search(text, QStringLiteral("w1"), true);
        // Waits long enough for a request to go out, so the call count after the loop means
        // something.
        afterPause();
        EXPECT_EQ(search.phase(), ThreadSearchPhase::idle());
        EXPECT_TRUE(search.results().isEmpty());
        EXPECT_TRUE(search.query().terms().isEmpty());
    }
    EXPECT_EQ(calls.size(), 1) << "no request without terms";
    EXPECT_EQ(announcer.announcements().size(), announcedBefore) << "idle is never announced";
}

TEST_F(ThreadSearchModelTest, TooLongTextIsRefusedAtOnceByScalarsAsTyped)
{
    struct Case
    {
        const char *label;
        QString text;
        bool tooLong;
    };
    const QString smile = QStringLiteral("\U0001F600"); // two UTF-16 units, one scalar
    // 200 smiles take 400 UTF-16 units and still pass, so units are not what is counted. The last
    // text has 1 + 197 + 1 + 2 = 201 scalars and is refused, although it would fit without its
    // quotes and blanks.
    const Case cases[] = {
        {"200 scalars", smile.repeated(200), false},
        {"201 scalars", smile.repeated(201), true},
        {"quotes and blanks count", QStringLiteral("\"") + QString(197, u'x') + QStringLiteral("\"  "), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        restart();
        ThreadSearchModel &search = make();
        search.search(c.text, QStringLiteral("w1"), true);
        // Checked before any event is pumped: the phase is set within the call to search() itself.
        EXPECT_EQ(search.phase(), c.tooLong ? ThreadSearchPhase::tooLong() : ThreadSearchPhase::searching());
        // A refused text still sets the query, whose terms the title matches named in the
        // announcement need.
        EXPECT_FALSE(search.query().terms().isEmpty());
        afterPause();
        EXPECT_EQ(calls.size(), c.tooLong ? 0 : 1);
        EXPECT_EQ(announced(),
            QStringList{c.tooLong ? QStringLiteral("Too long to search summaries. These are title matches only.")
                                  : QStringLiteral("Looking in thread summaries")});
    }
}

TEST_F(ThreadSearchModelTest, BurstOfTypingSendsOneRequestForTheWholeText)
{
    ThreadSearchModel &search = make();
    search.search(QStringLiteral("r"), QStringLiteral("w1"), true);
    test::pumpEvents();
    // Each new text comes before the pause of the previous one has run out and starts it afresh.
    clock.advance(250ms);
    search.search(QStringLiteral("re"), QStringLiteral("w1"), true);
    test::pumpEvents();
    clock.advance(250ms);
    search.search(QStringLiteral("rel \"new plan\""), QStringLiteral("w1"), true);
    test::pumpEvents();
    // Stops one millisecond short, so the two checks fix the length of the pause exactly, counted
    // from the last text.
    clock.advance(ThreadSearchModel::pause - 1ms);
    test::pumpEvents();
    EXPECT_TRUE(calls.isEmpty()) << "still within the pause";
    clock.advance(1ms);
    test::pumpEvents();

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].text, QStringLiteral("rel \"new plan\"")) << "the text as typed, not its terms";
    EXPECT_EQ(calls[0].wyrleId, QStringLiteral("w1"));
    EXPECT_TRUE(calls[0].includeArchived);
    EXPECT_EQ(search.query().terms(), (QStringList{QStringLiteral("rel"), QStringLiteral("new plan")}));

    // The thread t1 comes twice and t2 has no excerpt. The results keep all three hits, while the
    // excerpts hold one entry: the first one for t1.
    calls[0].reply.finish({searchHit(QStringLiteral("t1"), QStringLiteral("a new plan")),
        searchHit(QStringLiteral("t2")), searchHit(QStringLiteral("t1"), QStringLiteral("later excerpt"))});
    test::pumpEvents();
    EXPECT_EQ(search.phase(), ThreadSearchPhase::done(true));
    EXPECT_EQ(search.results().size(), 3);
    EXPECT_EQ(search.snapshot().excerpts,
        (QHash<QString, QString>{{QStringLiteral("t1"), QStringLiteral("a new plan")}}));
    EXPECT_EQ(announced(),
        (QStringList{QStringLiteral("Looking in thread summaries"), QStringLiteral("Found in thread summaries")}))
        << "the phase stayed searching through the burst";
    // The two searches that were overtaken have ended as well, not only the one that was answered.
    EXPECT_EQ(search.runningSearches(), 0);
}

TEST_F(ThreadSearchModelTest, OutcomeAndFallbackWording)
{
    struct Case
    {
        const char *label;
        ThreadSearchFallback fallback;
        std::optional<QList<ThreadSearchResult>> reply; // none: the search fails
        ThreadSearchPhase phase;
        QString announcement;
    };
    const Case cases[] = {
        {"hits without excerpts", ThreadSearchFallback::titles, QList{searchHit(QStringLiteral("t1"))},
            ThreadSearchPhase::done(false), QStringLiteral("Summary search finished")},
        {"an empty excerpt is still one", ThreadSearchFallback::titles,
            QList{searchHit(QStringLiteral("t1"), QString())}, ThreadSearchPhase::done(true),
            QStringLiteral("Found in thread summaries")},
        {"failed, titles", ThreadSearchFallback::titles, std::nullopt, ThreadSearchPhase::failed(),
            QStringLiteral("Couldn't search summaries. These are title matches only.")},
        {"failed, titles and agents", ThreadSearchFallback::titlesAndAgents, std::nullopt, ThreadSearchPhase::failed(),
            QStringLiteral("Couldn't search summaries. These are title and agent matches only.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        restart();
        ThreadSearchModel &search = make(c.fallback);
        search.search(QStringLiteral("plan"), QStringLiteral("w1"), true);
        afterPause();
        ASSERT_EQ(calls.size(), 1);
        if (c.reply)
            calls[0].reply.finish(*c.reply);
        else
            calls[0].reply.fail(std::make_exception_ptr(std::runtime_error("offline")));
        test::pumpEvents();
        EXPECT_EQ(search.phase(), c.phase);
        // After a failure the results are empty, the same as for a reply without hits; only the
        // phase tells the two apart.
        EXPECT_EQ(search.results(), c.reply.value_or(QList<ThreadSearchResult>()));
        // The first announcement is the one for searching, so the outcome is at index 1. If it
        // were missing, value() would give an empty string and the check would fail without
        // reading past the end.
        EXPECT_EQ(announced().value(1), c.announcement);
        EXPECT_EQ(search.snapshot().fallback, c.fallback);
    }
}

// A reply that comes back after its search was superseded writes nothing.
TEST_F(ThreadSearchModelTest, SupersededRepliesChangeNothing)
{
    ThreadSearchModel &search = make();
    search.search(QStringLiteral("plan"), QStringLiteral("w1"), true);
    afterPause();
    // The first request is already out and unanswered, while the new search is still in its pause;
    // the reply below therefore belongs to the old text.
    search.search(QStringLiteral("plans"), QStringLiteral("w1"), true);
    calls[0].reply.finish({searchHit(QStringLiteral("old"), QStringLiteral("old plan"))});
    test::pumpEvents();
    // The late reply neither ends the new search nor leaves its hit behind.
    EXPECT_EQ(search.phase(), ThreadSearchPhase::searching());
    EXPECT_TRUE(search.results().isEmpty());

    afterPause();
    ASSERT_EQ(calls.size(), 2);
    search.cancel();
    EXPECT_EQ(search.phase(), ThreadSearchPhase::idle()) << "a running search stops";
    // The cancelled request is answered all the same, and the phase has to stay idle.
    calls[1].reply.finish({searchHit(QStringLiteral("new"), QStringLiteral("plans"))});
    test::pumpEvents();
    EXPECT_EQ(search.phase(), ThreadSearchPhase::idle());
    EXPECT_TRUE(search.results().isEmpty());
    EXPECT_EQ(search.query().terms(), QStringList{QStringLiteral("plans")}) << "cancel keeps the query";
    EXPECT_EQ(search.runningSearches(), 0);
    // The second search began while the phase was already searching, so it was not announced
    // again, and cancelling is silent too.
    EXPECT_EQ(announced(), QStringList{QStringLiteral("Looking in thread summaries")});

    // A finished search survives cancel whole.
    search.search(QStringLiteral("plan"), QStringLiteral("w1"), true);
    afterPause();
    // Index 2 is right because the two earlier calls stay recorded; the list is cleared only by a
    // restart.
    calls[2].reply.finish({searchHit(QStringLiteral("t1"))});
    test::pumpEvents();
    search.cancel();
    EXPECT_EQ(search.phase(), ThreadSearchPhase::done(false));
    EXPECT_EQ(search.results(), QList{searchHit(QStringLiteral("t1"))});
}

// The model goes with its account's content: a reply or a pause that ends
// after that changes nothing and sends nothing.
TEST_F(ThreadSearchModelTest, ModelGoneWhileSearchingTouchesNothing)
{
    make().search(QStringLiteral("plan"), QStringLiteral("w1"), true);
    afterPause();
    ASSERT_EQ(calls.size(), 1);
    // The reply is still pending here, so finishing it wakes a search whose model no longer
    // exists.
    model.reset();
    calls[0].reply.finish({searchHit(QStringLiteral("t1"))});
    test::pumpEvents();

    // And one still in its pause.
    make().search(QStringLiteral("plan"), QStringLiteral("w1"), true);
    // The task has to reach its pause before the model goes, or the clock would have nothing to
    // wake.
    test::pumpEvents();
    model.reset();
    clock.advance(ThreadSearchModel::pause);
    test::pumpEvents();
    // The one call is that of the first half; the search dropped during its pause sent none.
    EXPECT_EQ(calls.size(), 1);
}

} // namespace
} // namespace quorell
