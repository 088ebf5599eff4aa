#include "app/AppStartUp.h"

#include "api/client/downloads/APIDownloader.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/files/ProtectedFiles.h"
#include "services/journeys/Journeys.h"

#include <QtCore/QProcessEnvironment>

namespace quorell {

namespace {

// A folder that cannot be removed is left for the next launch, silently.
template <typename Removal>
void removeQuietly(Removal removal)
{
    try {
        removal();
    } catch (...) {
    }
}

} // namespace

bool isTestHost(const QProcessEnvironment &environment)
{
    return environment.contains(QStringLiteral("XCTestConfigurationFilePath"));
}

void AppStartUp::run() const
{
    journeys.beginLaunch();
    removeQuietly([this] { APIDownloader::removeAssetFiles(temporaryFolder); });
    removeQuietly([this] {
        ProtectedFiles::removeTree(ProtectedFiles::childPath(temporaryFolder, QStringLiteral("QuorellAssetPreviews")));
    });
    analyticsClient.clearUserId();
}

} // namespace quorell
