#pragma once

#include "localagent/discovery/LocalProviderDetectionCache.h"

namespace quorell {

class FileAccessManager;
class InfoDictionary;
class LocalProviderProbeTransport;

// The discovery the process's detection cache runs: the default endpoint
// table over the user's grants, its ports moved as the build's
// "QUORELL_LOCAL_PROVIDER_PORTS" says. The transport and the manager must
// outlive the probe.
LocalProviderDetectionCache::Probe liveLocalProviderProbe(LocalProviderProbeTransport &transport,
    const FileAccessManager &files, const InfoDictionary &info);

} // namespace quorell
