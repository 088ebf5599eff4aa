#pragma once

#include <QtCore/QJsonObject>

namespace quorell {

// One gateway message: a whole response or event frame as received, or a
// request frame as sent. Callers read "payload" from it themselves.
struct OpenClawGatewayFrame
{
    QJsonObject value;

    friend bool operator==(const OpenClawGatewayFrame &, const OpenClawGatewayFrame &) = default;
};

} // namespace quorell
