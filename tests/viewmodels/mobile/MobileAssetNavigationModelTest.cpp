/*
 * Checks how the model turns asset requests into one current target when answers arrive late, out
 * of order or as failures. Each open() calls the loader at once, and the fake loader keeps the
 * request until the test answers it by its index. Answers take effect when the event loop runs, so
 * the tests pump events or wait for the request task before looking at the model. Target, target
 * generation, error text and open asset are then checked together, because a new target or a clear
 * affects several of them.
 */
#include "viewmodels/mobile/MobileAssetNavigationModel.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

Asset assetNamed(const QString &id, const QString &title = QStringLiteral("Report"))
{
    Asset asset;
    asset.id = id;
    asset.title = title;
    return asset;
}

// Each request waits until the test completes it, in any order; like a
// loader that ignores cancellation, so only the request id can drop it.
struct DeferredAssetLoader
{
    struct Request
    {
        QString assetId;
        SharedCompletion<Asset> answer;
    };
    // Shared with every function that loader() returns, so the list stays valid even if such a
    // function outlives this struct.
    std::shared_ptr<QList<Request>> requests = std::make_shared<QList<Request>>();

    MobileAssetNavigationModel::Loader loader() const
    {
        return [requests = requests](QString assetId, CancellationToken) {
            // The list and the waiting task hold copies of one completion; finishing the copy in
            // the list has to wake the task.
            const SharedCompletion<Asset> answer;
            requests->append({assetId, answer});
            return answer.wait();
        };
    }
    // The index is the order of the calls: 0 is the first open() of a test, 1 the second. It must
    // name a request already made.
    void succeed(qsizetype index, const Asset &asset) { (*requests)[index].answer.finish(asset); }
    void fail(qsizetype index) { (*requests)[index].answer.fail(std::make_exception_ptr(test::SampleError())); }
    // Every request still waiting fails, as a real loader's end does, so
    // that no request's task outlives the test.
    void failWaiting()
    {
        for (qsizetype index = 0; index < requests->size(); ++index) {
            // Skips requests the test has answered, so that none is completed twice.
            if (!(*requests)[index].answer.isFinished())
                fail(index);
        }
    }
};

class MobileAssetNavigationModelTest : public ::testing::Test
{
protected:
    // Waits for the request task to end, so that what it would have applied is applied.
    void settle() const
    {
        // Takes the handle of the newest request. An older request may still be waiting when this
        // returns, and if the newest is unanswered the wait cannot succeed.
        const TaskHandle task = model.requestTask();
        ASSERT_TRUE(test::pumpUntil([&] { return task.isFinished(); }));
    }

    void TearDown() override
    {
        fake.failWaiting();
        // Failing the requests just makes their tasks ready; they run to their end here, while the
        // model still exists.
        test::pumpEvents();
    }

    // Must come before the model, whose initializer calls fake.loader().
    DeferredAssetLoader fake;
    MobileAssetNavigationModel model{fake.loader()};
};

// The model's general sentence followed by the text of the thrown error. With no failure held,
// errorAlertMessage() gives the first sentence alone.
const QString failedText = QStringLiteral("The asset could not be opened. The sample failed.");

} // namespace

TEST_F(MobileAssetNavigationModelTest, OnlyTheNewestRequestBecomesTheTargetWhicheverAnswerComesLast)
{
    for (const bool olderAnswersLast : {false, true}) {
        SCOPED_TRACE(olderAnswersLast ? "older answers last" : "older answers first");
        // A fresh loader and model for each pass, so that indexes and the generation start over.
        DeferredAssetLoader loader;
        MobileAssetNavigationModel navigation(loader.loader());
        QStringList targets;
        QObject::connect(&navigation, &MobileAssetNavigationModel::changed, [&](MobileAssetNavigationModel::Field f) {
            // A change to an empty target is left out, so the list holds just the assets that were
            // really applied.
            if (f == MobileAssetNavigationModel::Field::target && navigation.target())
                targets.append(navigation.target()->id);
        });

        navigation.open(QStringLiteral("a-1"));
        navigation.open(QStringLiteral("a-2"));
        EXPECT_EQ(navigation.requests(), 2);
        // Shows that the second request neither waits for the first nor replaces it in the loader.
        ASSERT_EQ(loader.requests->size(), 2);

        if (olderAnswersLast) {
            loader.succeed(1, assetNamed(QStringLiteral("a-2")));
            loader.succeed(0, assetNamed(QStringLiteral("a-1")));
        } else {
            loader.succeed(0, assetNamed(QStringLiteral("a-1")));
            test::pumpEvents();
            // The older answer has been processed by now, yet it must neither end the resolving
            // state nor set a target.
            EXPECT_TRUE(navigation.isResolving());
            EXPECT_FALSE(navigation.target());
            loader.succeed(1, assetNamed(QStringLiteral("a-2")));
        }
        ASSERT_TRUE(test::pumpUntil([&] { return !navigation.isResolving(); }));
        // The model stops resolving with the newest answer; this extra turn gives a late older
        // answer its chance to do harm.
        test::pumpEvents();
        EXPECT_EQ(targets, QStringList{QStringLiteral("a-2")});
        EXPECT_EQ(navigation.targetGeneration(), 1);
        EXPECT_FALSE(navigation.errorMessage());
    }
}

TEST_F(MobileAssetNavigationModelTest, AFailureShowsTheAlertOnlyForTheNewestRequestAndKeepsTheTarget)
{
    model.open(QStringLiteral("a-1"));
    fake.succeed(0, assetNamed(QStringLiteral("a-1")));
    settle();

    // A superseded failure says nothing; the newer request decides.
    model.open(QStringLiteral("gone"));
    model.open(QStringLiteral("also-gone"));
    fake.fail(1);
    // Pumps instead of calling settle(), because the newest request, index 2, is still unanswered
    // and its task would not finish.
    test::pumpEvents();
    EXPECT_FALSE(model.errorMessage());
    EXPECT_TRUE(model.isResolving());
    fake.fail(2);
    settle();
    EXPECT_FALSE(model.isResolving());
    EXPECT_EQ(model.errorMessage(), failedText);
    EXPECT_EQ(model.errorAlertMessage(), failedText);
    // The first asset stays the target through both failures.
    ASSERT_TRUE(model.target());
    EXPECT_EQ(model.target()->id, QStringLiteral("a-1"));

    // Dismissed, then the same id again: the capsule, then the alert again.
    model.dismissError();
    EXPECT_FALSE(model.errorMessage());
    EXPECT_EQ(model.errorAlertMessage(), QStringLiteral("The asset could not be opened."));
    model.open(QStringLiteral("also-gone"));
    EXPECT_TRUE(model.isResolving());
    // Index 3, although the id repeats: asking for the same id again makes a new request.
    fake.fail(3);
    settle();
    EXPECT_EQ(model.errorMessage(), failedText);

    // The next open request clears the text at once.
    model.open(QStringLiteral("a-1"));
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(MobileAssetNavigationModelTest, ClearingDropsTheRunningRequestEvenItsLaterFailure)
{
    model.open(QStringLiteral("a-1"));
    fake.succeed(0, assetNamed(QStringLiteral("a-1")));
    settle();
    model.open(QStringLiteral("gone"));
    ASSERT_TRUE(model.isResolving());

    model.clear();
    EXPECT_FALSE(model.isResolving());
    EXPECT_FALSE(model.target());
    // Setting the first target made this 1, and clearing it made it 2.
    EXPECT_EQ(model.targetGeneration(), 2);
    fake.fail(1);
    settle();
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(model.target());
    // Clearing does not take requests back; both open() calls remain counted.
    EXPECT_EQ(model.requests(), 2);
}

TEST_F(MobileAssetNavigationModelTest, TheSameAssetAgainIsAFreshRecordOfTheSameTarget)
{
    model.open(QStringLiteral("a-1"));
    fake.succeed(0, assetNamed(QStringLiteral("a-1"), QStringLiteral("Draft")));
    settle();
    // Marks the asset as open before it is fetched again, so the check at the end can tell whether
    // the refresh closed it.
    model.openAssetBinding().set(QStringLiteral("a-1"));
    int targetChanges = 0;
    QObject::connect(&model, &MobileAssetNavigationModel::changed,
        [&](MobileAssetNavigationModel::Field f) { targetChanges += f == MobileAssetNavigationModel::Field::target; });

    model.open(QStringLiteral("a-1"));
    fake.succeed(1, assetNamed(QStringLiteral("a-1"), QStringLiteral("Final")));
    settle();
    EXPECT_EQ(model.requests(), 2);
    EXPECT_EQ(targetChanges, 1);
    EXPECT_EQ(model.target()->title, QStringLiteral("Final"));
    // The new title is applied and announced once, but the id is unchanged, so the generation
    // stays at 1 and the open asset survives.
    EXPECT_EQ(model.targetGeneration(), 1);
    EXPECT_EQ(model.openAssetId(), QStringLiteral("a-1"));
}

TEST_F(MobileAssetNavigationModelTest, ALibraryOfAnOlderTargetCannotWriteItsOpenAsset)
{
    EXPECT_EQ(model.analyticsSurface(), std::nullopt);
    model.open(QStringLiteral("a-1"));
    fake.succeed(0, assetNamed(QStringLiteral("a-1")));
    settle();
    // The binding belongs to the target current at this moment. It works until another asset
    // becomes the target; after that it reads as empty and its writes are ignored.
    const MobileAssetNavigationModel::OpenAssetBinding first = model.openAssetBinding();
    EXPECT_EQ(model.analyticsSurface(), AnalyticsSurface::assets);
    first.set(QStringLiteral("a-1"));
    EXPECT_EQ(first.value(), QStringLiteral("a-1"));
    EXPECT_EQ(model.analyticsSurface(), AnalyticsSurface::assetDetail);
    first.set(std::nullopt);
    EXPECT_EQ(model.analyticsSurface(), AnalyticsSurface::assets);
    // Opened again so that the empty value after the switch to a-2 comes from the switch itself.
    first.set(QStringLiteral("a-1"));

    model.open(QStringLiteral("a-2"));
    fake.succeed(1, assetNamed(QStringLiteral("a-2")));
    settle();
    EXPECT_EQ(model.openAssetId(), std::nullopt);
    // Without the tie to its target, this late write would show a-1 as open inside a-2.
    first.set(QStringLiteral("a-1"));
    EXPECT_EQ(model.openAssetId(), std::nullopt);
    EXPECT_EQ(first.value(), std::nullopt);

    model.openAssetBinding().set(QStringLiteral("a-2"));
    EXPECT_EQ(model.openAssetId(), QStringLiteral("a-2"));
    // Leaving the destination drops the target and with it the open asset.
    model.dismissTarget();
    EXPECT_EQ(model.openAssetId(), std::nullopt);
    EXPECT_EQ(model.analyticsSurface(), std::nullopt);
}

TEST(MobileAssetNavigationModel, ARequestOutlivingTheModelEndsWithoutTouchingIt)
{
    DeferredAssetLoader loader;
    auto navigation = std::make_unique<MobileAssetNavigationModel>(loader.loader());
    navigation->open(QStringLiteral("a-1"));
    // Taken before the model goes, since the handle is the one way left to see the task end.
    const TaskHandle task = navigation->requestTask();
    navigation.reset();
    // The answer reaches a task whose model is already destroyed. The task must still finish, and
    // without using the model.
    loader.succeed(0, assetNamed(QStringLiteral("a-1")));
    EXPECT_TRUE(test::pumpUntil([&] { return task.isFinished(); }));
}
