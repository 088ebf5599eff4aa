#pragma once

#include "platform/signposts/Signposter.h"

#include <atomic>

namespace quorell {

// Writes signposts as debug lines of the category "quorell.signpost", which
// is off by default: QT_LOGGING_RULES="quorell.signpost.debug=true" turns it
// on. An interval's end line carries its duration.
class LogSignposter final : public Signposter
{
public:
    SignpostId freshId() override;
    SignpostInterval beginInterval(const QString &name, SignpostId id) override;
    void endInterval(const SignpostInterval &interval, const QString &message = {}) override;
    void emitEvent(const QString &name, SignpostId id) override;

private:
    std::atomic<quint64> m_lastId{0};
};

} // namespace quorell
