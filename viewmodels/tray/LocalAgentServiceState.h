#pragma once

#include "viewmodels/tray/LocalAgentState.h"

namespace quorell {

class LocalAgentService;

// The tray's view of the local agent service: its status and its switch,
// changed() following either.
class LocalAgentServiceState final : public LocalAgentState
{
    Q_OBJECT

public:
    explicit LocalAgentServiceState(LocalAgentService &service, QObject *parent = nullptr);

    LocalAgentServiceStatus status() const override;
    bool isUserEnabled() const override;

private:
    LocalAgentService &m_service;
};

} // namespace quorell
