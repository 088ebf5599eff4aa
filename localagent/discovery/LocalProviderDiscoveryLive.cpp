#include "localagent/discovery/LocalProviderDiscoveryLive.h"

#include "localagent/discovery/LocalGatewayFiles.h"
#include "localagent/discovery/LocalProviderDiscoveryService.h"
#include "platform/info/InfoDictionary.h"

namespace quorell {

LocalProviderDetectionCache::Probe liveLocalProviderProbe(LocalProviderProbeTransport &transport,
    const FileAccessManager &files, const InfoDictionary &info)
{
    const LocalProviderDiscoveryService service(transport,
        LocalProviderDiscoveryService::defaultEndpoints(LocalGatewayFiles::live(files),
            info.value(InfoKey::localProviderPorts).value_or(QString())));
    return [service](CancellationToken token) { return service.discover(std::move(token)); };
}

} // namespace quorell
