#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

namespace quorell {

// An error as the crash-report client records it: a domain, a code and a
// map of plain texts. It carries no secret and no message text.
struct NonFatalError
{
    QString domain{};
    qint64 code = 0;
    QMap<QString, QString> userInfo{};

    friend bool operator==(const NonFatalError &, const NonFatalError &) = default;
};

// Records errors that did not stop the application. Main thread only.
class CrashReportClient
{
public:
    virtual ~CrashReportClient() = default;

    virtual void recordNonFatal(const NonFatalError &error) = 0;
};

} // namespace quorell
