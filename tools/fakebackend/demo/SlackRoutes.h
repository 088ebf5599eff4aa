#pragma once

#include "tools/fakebackend/demo/SlackTaskMessageRoutes.h"
#include "tools/fakebackend/demo/TaskRoutes.h"

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Answer from Slack per wyrle (the switch, its renewal and its holds), the
// agents that could answer, and the Slack mentions waiting for "Mine" or "Not
// Mine", seeded from demo/slack.json. An answered mention leaves the list; a
// "Mine" answer makes a task of the message, whose Slack message is its text,
// and names it.
struct SlackMentionTasks
{
    AddDemoTask addTask;
    KeepSlackTaskMessage keepMessage;
};
void serveSlackRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store, SlackMentionTasks made);

} // namespace quorell::fake::demo
