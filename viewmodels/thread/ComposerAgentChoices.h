#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "viewmodels/composer/ComposerInputs.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace quorell {

class AgentModelChoices;

// The composers' side of their screen's model choices, the same object the
// agent form and the agents page read.

// The Claude controls for `agent` with these settings, without their
// callbacks; none while the choice is not active. The wyrle's allowance goes
// in only for this computer's account, and the catalogues only while they
// belong to the session signed in now.
std::optional<ComposerClaude> composerClaude(const AgentModelChoices &choices, const std::optional<Role> &agent,
    const std::optional<ThreadClaude> &stored, const QString &wyrleId, const std::optional<ClaudeContext> &context,
    const QDateTime &now);

// What a composer loads when it shows: the connections, then, along those
// on in the wyrle, the catalogue of each API-key Claude connection, up to the
// first connection to Claude on this computer, whose tools it reads. One
// after another, until the token fires; never fails. The choices live until
// it ends.
QCoro::Task<void> loadComposerAgentChoices(std::shared_ptr<AgentModelChoices> choices, QString wyrleId,
    CancellationToken token = {});

} // namespace quorell
