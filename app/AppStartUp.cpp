/*
 * Detects a test host from the environment and runs the start-up steps in a fixed order, on
 * collaborators it only refers to.
 */
#include "app/AppStartUp.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/files/TemporaryAssetFiles.h"
#include "services/journeys/Journeys.h"

#include <QtCore/QProcessEnvironment>

namespace quorell {

bool isTestHost(const QProcessEnvironment &environment)
{
    // Only presence counts, so an empty value matches too.
    return environment.contains(QStringLiteral("XCTestConfigurationFilePath"));
}

void AppStartUp::run() const
{
    journeys.beginLaunch();
    TemporaryAssetFiles::purgeTemporaryFolders(temporaryFolder);
    analyticsClient.clearUserId();
}

} // namespace quorell
