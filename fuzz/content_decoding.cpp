// A response body in its gzip or deflate coding, decoded whole or in pieces
// of any size with any room: the two must agree on the bytes and on whether
// the body is good, and no decoding may give more than its room.
#include "fuzz/FuzzInput.h"
#include "platform/net/detail/ContentDecoder.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

using quorell::net::detail::ContentDecoder;

// The decoded body, or none when it is not good in its coding.
std::optional<QByteArray> decodeBody(const char *coding, const QByteArray &body, qsizetype piece, qsizetype room)
{
    const std::unique_ptr<ContentDecoder> decoder = ContentDecoder::forEncoding(coding);
    QByteArray decoded;
    for (qsizetype at = 0; at < body.size(); at += piece) {
        decoder->append(body.mid(at, piece));
        while (decoder->hasPending()) {
            const qsizetype before = decoded.size();
            if (!decoder->decode(decoded, room))
                return std::nullopt;
            quorell::fuzz::require(decoded.size() - before <= room, "a decoding passes its room");
            // Bound the work of inputs that unfold far.
            if (decoded.size() > 4 * 1024 * 1024)
                return decoded;
            if (decoded.size() == before && decoder->hasPending())
                quorell::fuzz::require(false, "a decoding with room and input made no progress");
        }
    }
    if (!decoder->canEnd())
        return std::nullopt;
    return decoded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const char *coding = (data[0] & 1) ? "gzip" : "deflate";
    const qsizetype piece = data[1] % 61 + 1;
    const qsizetype room = data[2] % 97 + 1;
    const QByteArray body(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const std::optional<QByteArray> whole = decodeBody(coding, body, std::max<qsizetype>(body.size(), 1), 1 << 20);
    const std::optional<QByteArray> pieces = decodeBody(coding, body, piece, room);
    if (whole && whole->size() > 4 * 1024 * 1024)
        return 0;
    quorell::fuzz::require(whole.has_value() == pieces.has_value(), "whole and in pieces disagree on the coding");
    if (whole && pieces->size() <= 4 * 1024 * 1024)
        quorell::fuzz::require(*whole == *pieces, "whole and in pieces give other bytes");
    return 0;
}
