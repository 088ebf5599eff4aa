#pragma once

#include "models/workspace/IPAddress.h"

#include <QtCore/QStringView>

namespace quorell {

// Whether a server URL points at this machine or the local network: localhost,
// names under .localhost, .local and .ts.net, and addresses that are not
// globally reachable. Host names are never looked up. Text that is not a URL
// with a host gives false.
bool isLocalNetworkURL(QStringView urlText);

// Whether an address is globally reachable (the IANA special-purpose address
// registries, shared address space and multicast counting as not global).
bool isGlobalIPv4Address(const IPv4Address &address);
bool isGlobalIPv6Address(const IPv6Address &address);

} // namespace quorell
