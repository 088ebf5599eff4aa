#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QObject;

namespace quorell {

class LocalAgentService;

// The turn cards' hint that agents are off on this computer: its local agent
// id while the user's switch is off and the relay is not wanted for the
// signed-in user; none otherwise.
std::optional<QString> activityLocalAgentHint(LocalAgentService &localAgent);

// Runs handler in receiver's context after every change the local agent
// service announces.
QMetaObject::Connection observeActivityLocalAgent(LocalAgentService &localAgent, QObject *receiver,
    std::function<void()> handler);

} // namespace quorell
