// The steering overlay's mode and the agent's tasks it carries.

#include "viewmodels/chat/TurnSteeringMode.h"

#include "models/chat/AgentTask.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace Qt::StringLiterals;

AgentTask steeringModeTask(const QString &id, const QString &title, bool completed)
{
    return AgentTask{.id = id, .title = title, .completed = completed};
}

TEST(TurnSteeringMode, PausedModesAreEqualWhateverTheirTasksQuestionsOnlyWhenTheTextsAre)
{
    // One task here and none in pausedB, so the two can be equal only if the comparison leaves the
    // tasks out.
    const TurnSteeringMode pausedA = TurnSteeringMode::paused({steeringModeTask(u"a"_s, u"Build"_s, false)});
    const TurnSteeringMode pausedB = TurnSteeringMode::paused({});
    const TurnSteeringMode which = TurnSteeringMode::awaitingUser(u"Which branch?"_s);
    // The third row differs by a trailing space alone, so the texts are compared as they are,
    // untrimmed. The last sets a pause without tasks against a question without text: having
    // nothing to show doesn't make them equal, the kind of mode counts too.
    const struct
    {
        const char *name;
        TurnSteeringMode left;
        TurnSteeringMode right;
        bool equal;
    } cases[] = {
        {"paused, different tasks", pausedA, pausedB, true},
        {"same question", which, TurnSteeringMode::awaitingUser(u"Which branch?"_s), true},
        {"other question", which, TurnSteeringMode::awaitingUser(u"Which branch? "_s), false},
        {"paused against a question", pausedB, TurnSteeringMode::awaitingUser(QString()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Asked both ways round, as equality has to be symmetric for modes of different kinds as
        // well.
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
    }
    // Equality hides the tasks; the mode still carries them.
    EXPECT_EQ(pausedA.pausedTasks().size(), 1);
    EXPECT_TRUE(which.pausedTasks().isEmpty());
}

TEST(TurnSteeringMode, APausedModeKeepsEveryTaskInOrderAQuestionNone)
{
    // Chosen so that tidying would show: the ids are out of order, t1 comes twice, one title is
    // empty and one task is completed. Sorting, merging by id or filtering would each change the
    // list.
    const QList<AgentTask> tasks{steeringModeTask(u"t2"_s, u"Deploy"_s, true),
        steeringModeTask(u"t1"_s, QString(), false), steeringModeTask(u"t1"_s, u"Again"_s, false)};
    EXPECT_EQ(TurnSteeringMode::paused(tasks).pausedTasks(), tasks);
    EXPECT_TRUE(TurnSteeringMode::awaitingUser(u"Why?"_s).pausedTasks().isEmpty());
}

} // namespace
} // namespace quorell
