/*
 * Drives the deletion of one saved agent, "r-1", from the request through the confirmation dialog
 * to the backend's answer. requestDelete() raises the dialog, confirmDeletion() sends the DELETE,
 * and a dialog closed without that ends the attempt as cancelled. The tests choose when the
 * backend answers, so they can read the phase in between, and they judge the outcome by the phase,
 * the analytics lines and the fixture's count of finishes.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "tests/viewmodels/agents/AgentFormFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

class AgentFormDeletingTest : public test::AgentFormFixture
{
protected:
    void SetUp() override
    {
        AgentFormFixture::SetUp();
        accountsJson = {accountJson(u8("a-1"), u8("anthropic"), u8("Claude key"))};
        onHere = {u8("a-1")};
        // The name carries tags so that the dialog's title and message can show that it reaches
        // them unchanged, neither stripped nor escaped.
        backend.on("GET", "/api/v1/roles/{role_id}")
            .always(fake::Reply::json(roleJson(u8("r-1"), u8("<i>Scout</i>"),
                {{u8("provider_account_id"), u8("a-1")}, {u8("model"), u8("m-1")}})));
    }

    fake::Route &deletes() { return backend.on("DELETE", "/api/v1/roles/{role_id}"); }
};

TEST_F(AgentFormDeletingTest, ConfirmingDeletesOnceAndFinishesTheForm)
{
    deletes().always(fake::Reply::empty());
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    model.requestDelete();
    EXPECT_TRUE(model.confirmDelete());
    EXPECT_EQ(model.deleteConfirmationTitle(), u8("Delete <i>Scout</i>?"));
    EXPECT_EQ(model.deleteConfirmationMessage(),
        u8("Its threads keep their replies. <i>Scout</i> stops answering in Studio."));
    model.confirmDeletion();
    model.deleteConfirmationClosed();
    settle();
    EXPECT_EQ(deletes().calls(), 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(model.deletePhase(), ActionPhase::idle);
    EXPECT_EQ(analytics.named(u8("role_delete")).size(), 1);
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent agents delete inline"), u8("result success")}))
        << "the dialog's closing after Delete reports no cancel";
}

TEST_F(AgentFormDeletingTest, CancellingReportsTheAttemptCancelledAndAFailureKeepsTheFormOpen)
{
    AgentFormModel &model = loaded(AgentFormMode::edit(u8("r-1")));
    model.requestDelete();
    model.deleteConfirmationClosed();
    EXPECT_FALSE(model.confirmDelete());
    EXPECT_EQ(deletes().calls(), 0);
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent agents delete inline"), u8("result cancelled")}));

    // Holding the answer keeps the DELETE in flight, so the working phase can be read before the
    // 503 arrives.
    const auto held = deletes().hold();
    model.requestDelete();
    model.confirmDeletion();
    model.deleteConfirmationClosed();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_EQ(model.deletePhase(), ActionPhase::working);
    EXPECT_FALSE(model.canSave()) << "no save while the delete runs";
    held->release(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503));
    ASSERT_TRUE(test::pumpUntil([&] { return model.deletePhase() == ActionPhase::failed; }));
    EXPECT_EQ(model.actionError(), u8("Couldn't delete the agent. Try again."));
    EXPECT_EQ(analytics.attemptLines().last(), u8("result failure server_error"));
    // The failed phase runs on the injected clock: moving it two seconds brings the phase back to
    // idle without a real wait.
    clock.advance(2s);
    settle();
    EXPECT_EQ(model.deletePhase(), ActionPhase::idle);
    EXPECT_EQ(finishes, 0);
}

TEST_F(AgentFormDeletingTest, ADeleteGoesOnWhenTheFormGoesAway)
{
    const auto held = deletes().hold();
    loaded(AgentFormMode::edit(u8("r-1")));
    form->requestDelete();
    form->confirmDeletion();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // Taken before the form is let go, since the test has no way to ask the model for its tasks
    // afterwards.
    const QList<TaskHandle> running = form->runningTasks();
    const std::weak_ptr<AgentFormModel> gone = form;
    form.reset();
    held->release(fake::Reply::empty());
    // TearDown drains tasks only while form is set, so this test has to wait for them itself
    // before the services go.
    for (const TaskHandle &task : running)
        EXPECT_NO_THROW(test::runTask(task.finished()));
    // The finish counted below came after reset(), so the model lived on until its delete ended;
    // by now nothing may hold it any longer.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(analytics.named(u8("role_delete")).size(), 1);
}

} // namespace
} // namespace quorell
