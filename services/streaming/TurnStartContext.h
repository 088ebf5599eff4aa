#pragma once

#include "base/async/TaskHandle.h"
#include "models/chat/SentStamp.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <optional>

namespace quorell {

// What a turn's start reads of the app: the composer's send time,
// the thread's settings save still in flight, the agent's local skills, and
// whether agent sends are blocked. Main thread only.
class TurnStartContext
{
public:
    virtual ~TurnStartContext() = default;

    // Takes the oldest composer send time recorded for the thread.
    virtual DraftsAPI::SentStamp takeSentStamp(const QString &threadId) = 0;
    // The pending save of the thread's Claude settings, if any.
    virtual std::optional<TaskHandle> pendingClaudeSave(const QString &threadId) const = 0;
    // The role's enabled local skills as one text; empty when none.
    virtual QCoro::Task<QString> enabledSkills(std::optional<QString> roleId) = 0;
    virtual bool agentSendsBlocked() const = 0;
};

} // namespace quorell
