#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

class UserDefaults;

// base + ".dev" + slot when a development slot is set, else base unchanged.
QString appendingDevSlot(const QString &base, std::optional<int> devSlot);

// The user default that keeps this installation's device id for a host
// without a name.
QString pushDeviceIdKey();

// The id this machine registers for pushes, reports presence and answers
// requests with: its host name, or else an id made once for this
// installation and kept in the defaults, marked with the development slot.
QString pushDeviceId(const QString &hostName, std::optional<int> devSlot, UserDefaults &defaults);

} // namespace quorell
