// The task list over its live record against the demo backend on loopback:
// a task handed to an agent gets a thread, a lead and a turn, and its
// hand-off is followed from the live session to the backend's end of it.

#include "viewmodels/tasks/TasksViewModel.h"

#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/tasks/TasksLiveFixture.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::u8;

// Both ids have to match the data the demo backend serves. The task is the one titled “Write the
// launch notes”.
const QString demoLaunchWyrle = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoLaunchNotesTask = u8("7d1e0c3a-0003-4b00-9000-000000000003");

// Owns the model and builds it on the live dependencies once the backend is serving a signed-in
// demo account.
class TasksDemoHandoffTest : public test::TasksLiveFixture
{
protected:
    void SetUp() override
    {
        TasksLiveFixture::SetUp();
        serveDemoSignedIn(10ms);
        model = std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(demoLaunchWyrle), live(), bus);
    }

    void TearDown() override
    {
        // The model works on what the base fixture provides, so it has to go before the base takes
        // that down.
        model.reset();
        TasksLiveFixture::TearDown();
    }

    const TaskItem &listed(const QString &taskId) const
    {
        // The id has to be in the list, as the result is used unchecked. Callers look the task up
        // again after a change instead of keeping an earlier one.
        return *std::ranges::find(model->tasks(), taskId, &TaskItem::id);
    }

    // Runs work to its end, moving the clock on so that the waits on it pass;
    // the demo agent runs on real time.
    template <typename T>
    bool finishOnClock(test::TaskOutcome<T> &outcome)
    {
        // Two clocks are at work: the test clock jumps 100 ms at each check, releasing waits in
        // the model, while the 10 s limit leaves the agent real time to work.
        return test::pumpUntil(
            [&] {
                clock.advance(100ms);
                return outcome.done;
            },
            10s);
    }

    QStringList patchesSent() const
    {
        QStringList bodies;
        for (const fake::Request &request : sent("PATCH", "/api/v1/tasks/")) {
            const QJsonObject body = request.json().object();
            // Lists all keys but the value of the first. A patch with one field gives "thread_id="
            // and its value; one with more shows the extra keys and fails the comparison.
            bodies.append(body.keys().join(u'+') + u'=' + body.begin()->toString());
        }
        return bodies;
    }

    std::unique_ptr<TasksViewModel> model;
};

TEST_F(TasksDemoHandoffTest, ATaskHandedToAnAgentIsFollowedToItsEnd)
{
    test::runTask(model->load(TasksViewModel::makeFlag()));
    // The task must start without a thread, or no thread would be created and the checks on the
    // creation request would have nothing to look at.
    ASSERT_FALSE(listed(demoLaunchNotesTask).threadId);
    test::runTask(model->loadLeadAgents(false));
    ASSERT_FALSE(model->agentsByWyrle().value(demoLaunchWyrle).isEmpty());
    const Role agent = model->agentsByWyrle().value(demoLaunchWyrle).first();

    test::TaskOutcome<TasksViewModel::DoItOutcome> outcome;
    auto running = test::collect(model->doIt(listed(demoLaunchNotesTask), agent), outcome);
    ASSERT_TRUE(finishOnClock(outcome));
    ASSERT_EQ(outcome.value, TasksViewModel::DoItOutcome::started) << outcome.errorType.toStdString();

    const TaskItem &handed = listed(demoLaunchNotesTask);
    ASSERT_TRUE(handed.threadId && handed.payload.handoffTurnId);
    EXPECT_EQ(handed.leadAgentId, agent.id);
    // Three separate patches in this order: the lead, the new thread, then the turn, whose id is
    // known last.
    EXPECT_EQ(patchesSent(),
        QStringList({u8("lead_agent_id=") + agent.id, u8("thread_id=") + *handed.threadId,
            u8("handoff_turn_id=") + *handed.payload.handoffTurnId}));
    const QJsonObject created = sent("POST", "/api/v1/wyrles/").first().json().object();
    EXPECT_EQ(created[u8("agent_id")].toString(), agent.id);
    EXPECT_EQ(created[u8("title")].toString(), u8("Write the launch notes"));
    const QJsonObject started = sent("POST", "/api/v1/chat/turns").first().json().object();
    EXPECT_TRUE(started[u8("message")].toString().startsWith(u8("Please do this for me: Write the launch notes (")))
        << QJsonDocument(started).toJson().constData();

    const QString turnId = *handed.payload.handoffTurnId;
    // Each round moves the test clock on and refreshes the live hand-offs, until the state shown
    // for the task is finished.
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            clock.advance(100ms);
            model->refreshLiveHandoffs();
            return model->handoff(listed(demoLaunchNotesTask)) == TaskHandoff::finished;
        },
        10s))
        << "live: " << model->liveHandoffs().contains(turnId);
    EXPECT_FALSE(model->liveHandoffs().contains(turnId));
    // The live session no longer holds the turn at this point, and the request shows that the
    // backend was asked for its state.
    EXPECT_FALSE(sent("GET", "/api/v1/turns/" + turnId.toUtf8() + "/state").isEmpty());
    EXPECT_FALSE(model->hasPollableHandoffs()) << "a finished hand-off is not polled";
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

} // namespace
} // namespace quorell
