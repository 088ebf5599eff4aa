#pragma once

#include "platform/signposts/Signposter.h"

#include <QtCore/QList>

#include <mutex>

namespace quorell::test {

// Keeps every signpost in order. Fresh ids count up from 1, so tests can
// name them. Thread-safe, like the real one.
class RecordingSignposter final : public Signposter
{
public:
    enum class Kind { begin, end, event };
    struct Call
    {
        Kind kind;
        QString name;
        quint64 id;
        QString message; // End only

        friend bool operator==(const Call &, const Call &) = default;
    };

    SignpostId freshId() override;
    SignpostInterval beginInterval(const QString &name, SignpostId id) override;
    void endInterval(const SignpostInterval &interval, const QString &message = {}) override;
    void emitEvent(const QString &name, SignpostId id) override;

    QList<Call> calls() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
    quint64 m_lastId = 0;
};

} // namespace quorell::test
