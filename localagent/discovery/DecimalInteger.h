#pragma once

#include <QtCore/QStringView>

#include <optional>

namespace quorell::LocalProviderDiscovery {

// The text as a decimal integer: an optional sign and ASCII digits only,
// nothing around them, within 64 bits.
std::optional<qint64> decimalInteger(QStringView text);

} // namespace quorell::LocalProviderDiscovery
