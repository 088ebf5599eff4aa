#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

class QUrl;

namespace quorell::net {

// Text as exactly one path segment, or one query key or value: letters,
// marks and digits of any script and "-._~" as they are ("é" stays "é"),
// every other character as its UTF-8 bytes in upper-case "%XX" ("/" as
// "%2F", " " as "%20"). A lone surrogate goes as the bytes of U+FFFD, never
// raw. On the wire QUrl carries the kept letters as their UTF-8 bytes, so
// "café" and "caf%C3%A9" name the same resource.
QString encodePathSegment(QStringView segment);

// base with each segment appended in turn, encoded as above; the base's path
// keeps its own encoding, its query and fragment are dropped. An encoded
// "%2F" reaches the wire unchanged.
//
// An empty, "." or ".." segment gives an invalid URL, which the transport
// refuses: QUrl decodes "%2E" and the request path is normalised, so such an
// id would silently address another resource ("threads/.." is "threads").
QUrl appendingPathSegments(const QUrl &base, const QStringList &segments);

} // namespace quorell::net
