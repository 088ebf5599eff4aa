/*
 * Encodes text for a query by handing it to the path-segment encoder.
 */
#include "api/client/APIQueryValue.h"

#include "platform/net/URLPath.h"

namespace quorell {

QString apiQueryValue(QStringView text)
{
    return net::encodePathSegment(text);
}

} // namespace quorell
