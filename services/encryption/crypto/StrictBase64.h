#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// Standard alphabet with padding; a skipped character (a line break
// included) or a missing pad is no base64.
std::optional<QByteArray> strictBase64(const QString &text);

} // namespace quorell
