#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace quorell {

// text as one percent-encoded path segment of an APIRequestSpec path:
// letters, marks and digits of any script and "-._~" as they are ("é"
// stays "é"), every other character as its UTF-8 bytes ("/" as "%2F", " "
// as "%20"); the wire carries the kept letters as UTF-8 bytes in any case.
// Text that cannot stand as one segment throws APIError's
// invalidPathSegment rather than going in raw: empty, "." or ".." (which
// would address another resource) and text that is not valid UTF-16 (a lone
// surrogate could only go as a stand-in character, naming another resource).
QString apiPathSegment(const QString &text);

// prefix followed by segment as one encoded segment (apiPathSegment).
QString appendingEncodedPathSegment(const QString &prefix, const QString &segment);

// "" for no pairs, else "?" and the pairs as key=value joined by "&" in list
// order, keys and values through apiQueryValue ("&", "=", "+" and "/"
// encoded), so a value can never add a parameter. Never fails: an empty
// value is written empty.
QString percentEncodedQuery(const QList<QPair<QString, QString>> &pairs);

// POST prefix + encoded segment + suffix: auth, the account key when it can
// be had (a write fails without it), strict, no extra headers.
APIRequestSpec encodedSegmentPostSpec(const QString &prefix, const QString &segment, const QString &suffix);

} // namespace quorell
