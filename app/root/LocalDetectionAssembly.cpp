/*
 * Gathers the detection model's services from the platform and the session.
 */
#include "app/root/LocalDetectionAssembly.h"

#include "app/root/RootPlatform.h"
#include "app/root/RootSession.h"
#include "localagent/files/FileAccessPaths.h"

namespace quorell {

LocalDetectionModel::Services localDetectionServices(RootPlatform &platform, RootSession &session)
{
    // The environment is a copy taken at this call, so later changes to it don't show.
    // userDefaults is dereferenced, so it must be set by now.
    return {
        .detectionCache = session.localProviderDetection,
        .discovery = session.localProviderDiscovery,
        .fileAccess = session.fileAccess,
        .defaults = *platform.userDefaults,
        .analytics = platform.analytics,
        .home = fileaccess::realHomeDirectory(),
        .environment = QProcessEnvironment::systemEnvironment(),
    };
}

} // namespace quorell
