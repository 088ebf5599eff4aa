#include "tests/support/RecordingSignposter.h"

namespace quorell::test {

SignpostId RecordingSignposter::freshId()
{
    const std::lock_guard lock(m_mutex);
    return {++m_lastId};
}

SignpostInterval RecordingSignposter::beginInterval(const QString &name, SignpostId id)
{
    const std::lock_guard lock(m_mutex);
    m_calls.append({Kind::begin, name, id.value, {}});
    return {name, id, 0};
}

void RecordingSignposter::endInterval(const SignpostInterval &interval, const QString &message)
{
    const std::lock_guard lock(m_mutex);
    m_calls.append({Kind::end, interval.name, interval.id.value, message});
}

void RecordingSignposter::emitEvent(const QString &name, SignpostId id)
{
    const std::lock_guard lock(m_mutex);
    m_calls.append({Kind::event, name, id.value, {}});
}

QList<RecordingSignposter::Call> RecordingSignposter::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

void RecordingSignposter::clear()
{
    const std::lock_guard lock(m_mutex);
    m_calls.clear();
}

} // namespace quorell::test
