#pragma once

namespace quorell {

// The per-account state of live activities. This desktop has no live-activity
// framework, so no activity is ever started, observed or registered here: the
// service only keeps the flag the sign-in service sets at an account change,
// which asks that activities left from the previous account be ended, so it
// outlives the accounts: the composition root makes the one of the process.
// Main thread only.
class LiveActivityService
{
public:
    // Stops following the account's activities. With none ever followed on
    // this desktop it has nothing to cancel; endLeftovers is left as it is.
    void stopAll();

    bool endLeftovers() const { return m_endLeftovers; }
    void setEndLeftovers(bool endLeftovers) { m_endLeftovers = endLeftovers; }

private:
    bool m_endLeftovers = false;
};

} // namespace quorell
