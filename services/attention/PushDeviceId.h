#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// base + ".dev" + slot when a development slot is set, else base unchanged.
QString appendingDevSlot(const QString &base, std::optional<int> devSlot);

// The id this machine answers requests and registers for pushes with: its
// host name, or a new random UUID at every call when it has none, marked
// with the development slot.
QString pushDeviceId(const QString &hostName, std::optional<int> devSlot);

} // namespace quorell
