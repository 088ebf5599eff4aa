#include "tests/support/RecordingAnalyticsClient.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quorell {

void PrintTo(const AnalyticsValue &value, std::ostream *out)
{
    const bool isText = value.text() != nullptr;
    *out << (isText ? "\"" : "") << value.toPlainText().toStdString() << (isText ? "\"" : "");
}

} // namespace quorell

namespace quorell::test {

QStringList RecordingAnalyticsClient::names() const
{
    QStringList result;
    for (const Event &event : m_events)
        result << event.name;
    return result;
}

QList<RecordingAnalyticsClient::Event> RecordingAnalyticsClient::named(const QString &name) const
{
    QList<Event> result;
    for (const Event &event : m_events) {
        if (event.name == name)
            result << event;
    }
    return result;
}

RecordingAnalyticsClient::Event RecordingAnalyticsClient::last(const QString &name) const
{
    const QList<Event> matching = named(name);
    if (matching.isEmpty()) {
        ADD_FAILURE() << "no event " << name.toStdString();
        return {};
    }
    return matching.last();
}

} // namespace quorell::test
