#pragma once

#include "api/localagents/LocalAgentRecords.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>

namespace quorell {

// What this machine offers, in order: the five local tools while they are
// switched on, then always the inference stream and the runtimes.
QStringList localAgentCapabilities(bool localToolsEnabled);

// The registration of this machine: its agent id, host name, "macos" (the
// device type the backend knows desktop agents by), the system's version
// text and the capabilities.
LocalAgentRegisterBody localAgentRegisterBody(const QString &agentId, const QString &hostName, const QString &osVersion,
    bool localToolsEnabled);

// A registration refused for good until the user acts: unauthorized, or an
// HTTP 401 or 403.
bool isFatalRegistrationFailure(const std::exception_ptr &error);

} // namespace quorell
