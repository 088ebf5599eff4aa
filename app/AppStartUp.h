#pragma once

#include <QtCore/QString>

class QProcessEnvironment;

namespace quorell {

class AnalyticsClient;
class Journeys;

// Whether the app runs inside a test host: its environment holds
// "XCTestConfigurationFilePath". Then the start-up steps are skipped and the
// windows show no content.
bool isTestHost(const QProcessEnvironment &environment);

// The one-time start-up steps, once the root's objects exist: the launch
// interval opens, the temporary asset folders a previous run left go, and
// analytics starts with no user id. The hosted-service clients of this
// platform log only and need no configuration; the metric reporter
// subscribes when the root makes it.
struct AppStartUp
{
    Journeys &journeys;
    AnalyticsClient &analyticsClient;
    // The user's private temporary folder.
    QString temporaryFolder;

    void run() const;
};

} // namespace quorell
