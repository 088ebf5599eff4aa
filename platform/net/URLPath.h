#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

class QUrl;

namespace quorell::net {

// Text as exactly one path segment: each UTF-8 byte outside the unreserved
// characters (ASCII letters and digits, "-", ".", "_", "~") becomes "%XX" in
// upper case, "/" included.
QByteArray encodePathSegment(QStringView segment);

// base with each segment appended in turn, encoded as above; the base's path
// keeps its own encoding, its query and fragment are dropped. An encoded
// "%2F" reaches the wire unchanged.
//
// An empty, "." or ".." segment gives an invalid URL, which the transport
// refuses: QUrl decodes "%2E" and the request path is normalised, so such an
// id would silently address another resource ("threads/.." is "threads").
QUrl appendingPathSegments(const QUrl &base, const QStringList &segments);

} // namespace quorell::net
