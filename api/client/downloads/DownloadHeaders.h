#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QtGlobal>

#include <optional>

namespace quorell {
namespace net {
class HTTPHeaders;
}

// What a download reply's headers say about the file it belongs to.
namespace downloadheaders {

// An optional "+" or "-", then one or more ASCII digits and nothing else,
// within a signed 64-bit integer.
std::optional<qint64> parseNumber(QByteArrayView text);

// The file's whole size: "Content-Length" of a reply from the start, the
// figure after the last "/" of a "Content-Range" that starts at offset
// otherwise; nothing for "*", a wrong start or no header.
std::optional<qint64> totalLength(const net::HTTPHeaders &headers, qint64 offset);

// "X-Quorell-Chunk-Size" when it is a number above 0.
std::optional<qint64> chunkSize(const net::HTTPHeaders &headers);

} // namespace downloadheaders

} // namespace quorell
