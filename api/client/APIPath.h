#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace quorell {

// text as one percent-encoded path segment of an APIRequestSpec path (every
// byte but ASCII letters, digits and "-._~" encoded, "/" included). Text
// that cannot stand as one segment throws APIError's invalidPathSegment
// rather than going in raw: empty, "." or ".." (which would address another
// resource) and text that is not valid UTF-16.
QString apiPathSegment(const QString &text);

// Throws APIError's invalidPathSegment for text that cannot stand as one
// segment: empty, "." or "..", or not valid UTF-16 (a lone surrogate could
// only go as a stand-in character, naming another resource).
void requireFitPathSegment(const QString &text);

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
