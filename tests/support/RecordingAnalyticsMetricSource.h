#pragma once

#include "platform/analytics/MetricPayloadSource.h"

#include <QtCore/QList>

#include <mutex>

namespace quorell::test {

// A metrics service that keeps its subscribers and delivers the payloads a
// test gives it, on the calling thread, as the system's would on its own.
class RecordingAnalyticsMetricSource final : public MetricPayloadSource
{
public:
    void subscribe(MetricPayloadSubscriber *subscriber) override
    {
        const std::lock_guard lock(m_mutex);
        m_subscribers.append(subscriber);
    }
    void unsubscribe(MetricPayloadSubscriber *subscriber) override
    {
        const std::lock_guard lock(m_mutex);
        m_subscribers.removeAll(subscriber);
    }

    qsizetype subscriberCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_subscribers.size();
    }

    // Any thread.
    void deliver(const QList<MetricPayload> &payloads)
    {
        QList<MetricPayloadSubscriber *> subscribers;
        {
            const std::lock_guard lock(m_mutex);
            subscribers = m_subscribers;
        }
        for (MetricPayloadSubscriber *subscriber : subscribers)
            subscriber->didReceiveMetricPayloads(payloads);
    }

private:
    mutable std::mutex m_mutex;
    QList<MetricPayloadSubscriber *> m_subscribers;
};

} // namespace quorell::test
