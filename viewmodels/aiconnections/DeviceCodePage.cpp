#include "viewmodels/aiconnections/DeviceCodePage.h"

namespace quorell {

std::optional<QUrl> deviceCodePageLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace quorell
