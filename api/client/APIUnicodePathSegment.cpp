#include "api/client/APIUnicodePathSegment.h"

#include "api/client/APIError.h"
#include "api/client/APIQueryValue.h"

namespace quorell {

QString apiUnicodePathSegment(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        throw APIError(apierror::InvalidPathSegment{text});
    // A query value keeps exactly the characters a segment may keep.
    return apiQueryValue(text);
}

} // namespace quorell
