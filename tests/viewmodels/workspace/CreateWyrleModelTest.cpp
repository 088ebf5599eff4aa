/*
 * Sends a new wyrle's name, type and icon through fake dependencies and checks how the model
 * reports the outcome. A press of create() opens a deferred call that stays open until the test
 * finishes or fails it. The callbacks and the tests share one account, so changing it during a
 * creation makes that creation's context stale. Replies come in through the event loop, so tests
 * pump events before they look at a result.
 */
#include "viewmodels/workspace/CreateWyrleModel.h"

#include "api/client/APIError.h"
#include "base/json/RawValue.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::u8;

// A sheet's model whose creations wait for the test's answer, for an
// account the test loads, switches and signs out.
class CreateWyrleModelTest : public ::testing::Test
{
protected:
    // A creation runs to its end even once its sheet went.
    void TearDown() override
    {
        // Open replies are failed and pumped while the fixture's members still exist, because the
        // callbacks reach into them through this.
        creations.failWaiting(std::make_exception_ptr(test::SampleError()));
        test::pumpEvents();
    }

    // The account is read through a callback, so a test may change it after the model is built. A
    // context is current while it equals the whole account: for the same user, generation 4 no
    // longer matches a context taken at 3.
    std::unique_ptr<CreateWyrleModel> makeModel(const QList<Wyrle> &existing = {})
    {
        auto made = std::make_unique<CreateWyrleModel>(
            CreateWyrleModel::Dependencies{
                .analytics = analytics.service(),
                .accountContext = [this] { return account; },
                .isContextCurrent =
                    [this](const WorkspaceAccountMutationContext &context) { return account == context; },
                .createWyrle =
                    [this](WyrleService::Creation creation, WorkspaceAccountMutationContext context) {
                        return creations.take(creation.name + u'|' + json::rawValue(creation.type) + u'|'
                                + creation.iconSymbol + u'|' + creation.iconTint + u'|' + context.firebaseUserID,
                            {});
                    },
                .onCreated =
                    [this](const Wyrle &wyrle) { handedOn.append(wyrle.id + (dismissed ? u8(" after") : u8(""))); },
            },
            existing);
        // A wyrle handed on once this flag is set is recorded with " after" behind its id, so an
        // expected plain "w9" also shows that onCreated ran before the close.
        QObject::connect(made.get(), &CreateWyrleModel::dismissRequested, [this] { dismissed = true; });
        return made;
    }

    // Counts lines that equal this text exactly, so failure lines add nothing.
    qsizetype successes() const { return analytics.attemptLines().count(u8("result success")); }

    test::RecordedSurfaceViews analytics;
    std::optional<WorkspaceAccountMutationContext> account =
        WorkspaceAccountMutationContext{.firebaseUserID = u8("uid-1"), .sessionGeneration = 3};
    test::DeferredCalls<Wyrle> creations;
    QStringList handedOn;
    bool dismissed = false;
};

TEST_F(CreateWyrleModelTest, ABlankNameOrARunningCreationLeavesCreateOffAndRecordsNothing)
{
    const auto model = makeModel();
    for (const char *blank : {"", "  \n\t "}) {
        model->setName(u8(blank));
        EXPECT_FALSE(model->canCreate()) << blank;
        // Called although canCreate() is false: the model itself has to refuse, whatever state the
        // button is in.
        model->create();
    }
    EXPECT_TRUE(creations.calls.isEmpty());
    EXPECT_TRUE(analytics.attemptLines().isEmpty());

    model->setName(u8("Home"));
    model->create();
    EXPECT_FALSE(model->canCreate()) << "one creation at a time";
    model->create();
    EXPECT_EQ(creations.calls.size(), 1);
}

TEST_F(CreateWyrleModelTest, SendsTheTrimmedNameTypeAndIconThenHandsTheWyrleOnOnceAndCloses)
{
    Wyrle withHouse{.id = u8("a"), .iconSymbol = u8("house")};
    Wyrle withBriefcase{.id = u8("b"), .iconSymbol = u8("briefcase"), .iconTint = u8("water")};
    // The new wyrle is expected to start with book.closed and rust, neither of which is set on the
    // two existing ones.
    const auto model = makeModel({withHouse, withBriefcase});
    EXPECT_EQ(model->symbol(), u8("book.closed"));
    EXPECT_EQ(model->tint(), IconTint::rust);
    EXPECT_EQ(model->typeDescription(), u8("Yours alone."));

    model->setWyrleType(WyrleType::shared);
    EXPECT_EQ(model->typeDescription(),
        u8("For you and the people you invite. Each person works with their own agents."));
    model->setTint(IconTint::moss);
    model->setName(u8("  Garden \n"));
    model->create();
    EXPECT_TRUE(model->isCreating());
    ASSERT_EQ(creations.argsSent(), QStringList{u8("Garden|shared|book.closed|moss|uid-1")});
    EXPECT_EQ(model->name(), u8("  Garden \n")) << "the field keeps what was typed";

    creations.calls.last().reply.finish(Wyrle{.id = u8("w9")});
    ASSERT_TRUE(test::pumpUntil([&] { return dismissed; }));
    EXPECT_EQ(handedOn, QStringList{u8("w9")}) << "handed on once, before the sheet closes";
    EXPECT_FALSE(model->isCreating());
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent wyrle create inline"), u8("result success")}));
}

TEST_F(CreateWyrleModelTest, WithoutTheLoadedAccountItAsksToSignInAgainAndStaysUsable)
{
    // Without an account the attempt is still recorded as begun, then ends as auth_required before
    // a request is sent. The sheet stays open for another press.
    account.reset();
    const auto model = makeModel();
    model->setName(u8("Home"));
    model->create();
    EXPECT_EQ(model->errorMessage(), u8("Sign in again before creating a wyrle."));
    EXPECT_FALSE(model->isCreating());
    EXPECT_TRUE(model->canCreate());
    EXPECT_TRUE(creations.calls.isEmpty());
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent wyrle create inline"), u8("result failure auth_required")}));
}

TEST_F(CreateWyrleModelTest, AFailureIsShownUntilTheNextAttemptWhichStartsAfresh)
{
    const auto model = makeModel();
    model->setName(u8("Home"));
    model->create();
    creations.calls.last().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt})));
    ASSERT_TRUE(test::pumpUntil([&] { return !model->isCreating(); }));
    const QString shown = model->errorMessage().value_or(QString());
    EXPECT_TRUE(shown.startsWith(u8("Failed to create wyrle: "))) << shown.toStdString();
    // The HTTP error carries no message of its own, yet some wording for the reason must follow
    // the prefix.
    EXPECT_GT(shown.size(), QStringLiteral("Failed to create wyrle: ").size());
    model->setName(u8("Home 2"));
    EXPECT_EQ(model->errorMessage(), shown) << "editing keeps the message";
    EXPECT_TRUE(handedOn.isEmpty());
    EXPECT_FALSE(dismissed);

    model->create();
    // The old message goes as soon as the second attempt starts. Its reply stays open, so the
    // analytics show an intent without a result until TearDown.
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(creations.calls.size(), 2);
    EXPECT_EQ(analytics.attemptLines(),
        (QStringList{u8("intent wyrle create inline"), u8("result failure server_error"),
            u8("intent wyrle create inline")}))
        << "a new attempt for the second press";
}

TEST_F(CreateWyrleModelTest, ACreationTheSheetNoLongerWaitsForEndsUnseen)
{
    // The pointer is passed by reference so that one case can destroy the model.
    const struct
    {
        const char *name;
        std::function<void(std::unique_ptr<CreateWyrleModel> &model)> leave;
    } cases[] = {
        {"the sheet went away", [](auto &model) { model->closed(); }},
        {"the sheet was destroyed", [](auto &model) { model.reset(); }},
        {"the account changed", [this](auto &) { account->sessionGeneration += 1; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        creations.calls.clear();
        handedOn.clear();
        // Analytics are not cleared between cases, so each waits for one more success: 0 to 1, 1
        // to 2, 2 to 3.
        const qsizetype before = successes();
        auto model = makeModel();
        model->setName(u8("Home"));
        model->create();
        c.leave(model);
        creations.calls.last().reply.finish(Wyrle{.id = u8("w9")});
        ASSERT_TRUE(test::pumpUntil([&] { return successes() == before + 1; })) << "the attempt still ends";
        // A further turn of events lets a wrong hand-on or close, queued behind the success line,
        // show up before the checks.
        test::pumpEvents();
        EXPECT_TRUE(handedOn.isEmpty());
        EXPECT_FALSE(dismissed);
        // Null in the destroyed case. In the other two the late reply succeeded, yet must not
        // reset the creating state.
        if (model) {
            EXPECT_TRUE(model->isCreating()) << "a stale creation changes nothing";
        }
    }
}

} // namespace
} // namespace quorell
