#pragma once

#include <functional>

class QHostAddress;

namespace quorell::net {

// Which addresses a transport may connect to. With one, the transport
// resolves each host itself, connects only when every address the name has
// passes, and then to the address it checked, never to the name again: a
// name that resolves differently a moment later cannot move the connection.
using AddressFilter = std::function<bool(const QHostAddress &)>;

} // namespace quorell::net
