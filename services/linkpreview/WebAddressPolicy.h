#pragma once

#include "platform/net/AddressFilter.h"

class QHostAddress;

namespace quorell {

// Which addresses a fetch for outside content may connect to.
using WebAddressFilter = net::AddressFilter;

// Public unicast addresses only: never loopback, private, link-local,
// carrier-grade NAT, unique-local, multicast, unspecified or reserved ranges
// (an IPv4-mapped IPv6 address is judged by its IPv4 address), so a link in a
// message cannot make the app reach this machine or its network.
bool isPublicWebAddress(const QHostAddress &address);

} // namespace quorell
