#pragma once

#include "viewmodels/tray/LocalAgentState.h"

namespace quorell::test {

// The local agent as the tray sees it, set by the test.
class SettableLocalAgent final : public LocalAgentState
{
public:
    LocalAgentServiceStatus status() const override { return m_status; }
    bool isUserEnabled() const override { return m_enabled; }

    void set(LocalAgentServiceStatus status, bool enabled)
    {
        m_status = status;
        m_enabled = enabled;
        Q_EMIT changed();
    }

private:
    LocalAgentServiceStatus m_status = LocalAgentServiceStatus::disconnected;
    bool m_enabled = false;
};

} // namespace quorell::test
