#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace quorell {

// The page a device-code sign-in names for entering its code, as the
// backend sent it: shown as a link only when it is an https address with a
// host (and no user part), which is all the system browser is asked to open.
std::optional<QUrl> deviceCodePageLink(const QString &address);

} // namespace quorell
