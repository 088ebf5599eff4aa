#pragma once

#include <QtCore/QString>

namespace quorell {

// text as one percent-encoded path segment of an APIRequestSpec path (every
// byte but ASCII letters, digits and "-._~" encoded, "/" included). Text
// that cannot stand as one segment throws APIError's invalidPathSegment
// rather than going in raw: empty, "." or ".." (which would address another
// resource) and text that is not valid UTF-16.
QString apiPathSegment(const QString &text);

} // namespace quorell
