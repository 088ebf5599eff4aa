#pragma once

#include <QtCore/QString>

namespace quorell {

// text as one percent-encoded path segment that keeps letters, marks and
// digits of any script and "-._~" as they are ("é" stays "é"); every other
// character goes as its UTF-8 bytes ("/" as "%2F", " " as "%20"). Never lets
// raw text through: what cannot stand as one segment (empty, "." and "..",
// text that is not valid UTF-16) throws APIError's invalidPathSegment, as
// apiPathSegment does.
QString apiUnicodePathSegment(const QString &text);

} // namespace quorell
