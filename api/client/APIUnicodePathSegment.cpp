#include "api/client/APIUnicodePathSegment.h"

#include "api/client/APIPath.h"
#include "api/client/APIQueryValue.h"

namespace quorell {

QString apiUnicodePathSegment(const QString &text)
{
    requireFitPathSegment(text);
    // A query value keeps exactly the characters a segment may keep.
    return apiQueryValue(text);
}

} // namespace quorell
