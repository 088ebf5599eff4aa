/*
 * Checks which AIConnectionUseChanged posts make a thread screen reload its agent choices. A hook
 * counts the loads instead of doing them. A post only queues the load, so the tests pump the
 * events before reading the final count.
 */
#include "api/wyrles/AIConnectionUseChanged.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "viewmodels/thread/EnhancedChatModel.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

class EnhancedChatModelConnectionsTest : public test::EnhancedChatModelFixture
{
protected:
    // A screen whose agent-choice loads are counted.
    EnhancedChatModel &countingModel()
    {
        EnhancedChatModel &model = makeModel(WyrleType::shared);
        model.setHooks({.loadAgentChoices = [this]() -> QCoro::Task<void> {
            ++agentChoiceLoads;
            co_return;
        }});
        return model;
    }

    // Kept in the fixture and not in the model, so it can still be read after the model is
    // deleted.
    int agentChoiceLoads = 0;
};

TEST_F(EnhancedChatModelConnectionsTest, AConnectionChangeReloadsTheAgentChoicesUnlessItNamesAnotherWyrle)
{
    const struct
    {
        const char *name;
        std::optional<QString> wyrleId;
        // An empty id is treated like none, so it reloads as well.
        int loads;
    } cases[] = {
        {"naming no wyrle", std::nullopt, 1},
        {"naming this wyrle", QStringLiteral("wyrle-1"), 1},
        {"naming an empty wyrle id", QString(), 1},
        {"naming another wyrle", QStringLiteral("wyrle-2"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EnhancedChatModel &model = countingModel();
        // The counter is shared by the cases, so each starts it again from 0.
        agentChoiceLoads = 0;
        bus.post(AIConnectionUseChanged{.wyrleId = c.wyrleId});
        EXPECT_EQ(agentChoiceLoads, 0) << "the load starts after the post";
        test::pumpEvents();
        EXPECT_EQ(agentChoiceLoads, c.loads);
        // A model left alive would answer the next case's post too and make its count 2.
        delete &model;
    }
}

TEST_F(EnhancedChatModelConnectionsTest, AScreenDeletedBeforeItsReloadStartsLoadsNothing)
{
    EnhancedChatModel &model = countingModel();
    bus.post(AIConnectionUseChanged{});
    // Falls between the post and the pump, when the load is queued but has not begun.
    delete &model;
    test::pumpEvents();
    EXPECT_EQ(agentChoiceLoads, 0);
    // Posted with no model left, to show that the subscription has ended along with the queued
    // load.
    bus.post(AIConnectionUseChanged{});
    test::pumpEvents();
    EXPECT_EQ(agentChoiceLoads, 0);
}

} // namespace
} // namespace quorell
