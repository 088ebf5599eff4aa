#pragma once

#include "platform/session/SessionEvents.h"

namespace quorell::test {

// Session events the test sends.
class FakeSessionEvents final : public SessionEvents
{
public:
    void start() override { ++m_starts; }

    void send(SessionEvent event) { Q_EMIT occurred(event); }
    int starts() const { return m_starts; }

private:
    int m_starts = 0;
};

} // namespace quorell::test
