#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The local tools error text, while the banner is to be shown and the last
// error message is not empty; none otherwise.
std::optional<QString> localAgentErrorBannerText(bool isErrorBannerVisible,
    const std::optional<QString> &lastErrorMessage);

} // namespace quorell
