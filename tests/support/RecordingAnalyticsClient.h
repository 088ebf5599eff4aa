#pragma once

#include "platform/analytics/AnalyticsClient.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <iosfwd>

namespace quorell {
// Readable values in test failure messages.
void PrintTo(const AnalyticsValue &value, std::ostream *out);
} // namespace quorell

namespace quorell::test {

// Keeps every event with every parameter, in order.
class RecordingAnalyticsClient final : public AnalyticsClient
{
public:
    struct Event
    {
        QString name{};
        AnalyticsParameters parameters{};

        // The parameter, or an empty value when it is missing.
        AnalyticsValue operator[](const QString &key) const { return parameters.value(key); }
        friend bool operator==(const Event &, const Event &) = default;
    };

    void logEvent(const QString &name, const AnalyticsParameters &parameters) override
    {
        m_events.append({name, parameters});
    }
    void clearUserId() override { ++m_userIdClears; }

    const QList<Event> &events() const { return m_events; }
    QStringList names() const;
    QList<Event> named(const QString &name) const;
    // The last event of that name; fails the test when there is none.
    Event last(const QString &name) const;
    int userIdClears() const { return m_userIdClears; }
    void clear() { m_events.clear(); }

private:
    QList<Event> m_events;
    int m_userIdClears = 0;
};

} // namespace quorell::test
