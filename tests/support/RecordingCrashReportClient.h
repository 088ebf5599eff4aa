#pragma once

#include "platform/analytics/CrashReportClient.h"

#include <QtCore/QList>

namespace quorell::test {

// Keeps every non-fatal error, in order.
class RecordingCrashReportClient final : public CrashReportClient
{
public:
    void recordNonFatal(const NonFatalError &error) override { m_reports.append(error); }

    const QList<NonFatalError> &reports() const { return m_reports; }

private:
    QList<NonFatalError> m_reports;
};

} // namespace quorell::test
