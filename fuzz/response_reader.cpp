// A server's response read whole, split at points the input picks and a
// byte at a time: the three readings must agree on all a caller sees
// (status, fields, body bytes, completion, keep-alive, extra bytes, error),
// and a failed reader never tells of a head, a complete body or a
// connection to keep.
#include "fuzz/FuzzInput.h"
#include "platform/net/detail/ResponseReader.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using quorell::fuzz::require;
using quorell::net::detail::ResponseReader;

struct Reading
{
    int status = 0;
    bool hasHead = false;
    QList<ResponseReader::HeaderField> fields;
    QByteArray body;
    bool complete = false;
    bool keepsAlive = false;
    bool extraBytes = false;
    std::optional<quorell::net::TransportError::Code> failure;

    bool operator==(const Reading &) const = default;
};

// Feeds the bytes in pieces whose sizes cycle through sizes.
Reading read(QByteArrayView bytes, bool bodyless, bool connectionEnds, const QList<qsizetype> &sizes)
{
    ResponseReader reader(bodyless);
    Reading reading;
    qsizetype at = 0;
    for (qsizetype piece = 0; at < bytes.size(); ++piece) {
        const qsizetype size = std::min(sizes[piece % sizes.size()], bytes.size() - at);
        reader.feed(bytes.sliced(at, size));
        at += size;
        reading.body += reader.takeBody();
        // What a connection shows between reads holds at every step.
        if (reader.failure()) {
            require(!reader.hasHead(), "a failed reader has a head");
            require(!reader.keepsAlive(), "a failed reader keeps the connection");
            require(!reader.isComplete(), "a failed reader is complete");
        }
    }
    if (connectionEnds)
        reader.endOfInput();
    reading.body += reader.takeBody();
    reading.status = reader.status();
    reading.hasHead = reader.hasHead();
    reading.fields = reading.hasHead ? reader.headerFields() : QList<ResponseReader::HeaderField>();
    reading.complete = reader.isComplete();
    reading.keepsAlive = reader.keepsAlive();
    reading.extraBytes = reader.hasExtraBytes();
    reading.failure = reader.failure();
    if (reading.failure) {
        require(!reading.hasHead && !reading.keepsAlive && !reading.complete, "a failed reader tells of a response");
        // A head refused is all that came: no body went out before it.
        if (reading.failure == quorell::net::TransportError::Code::badServerResponse)
            require(reading.body.isEmpty(), "a refused head let body bytes out");
    }
    require(!reading.complete || reading.hasHead, "a complete response without a head");
    return reading;
}

} // namespace

// The first byte: bit 0 a HEAD's response, bit 1 the connection ends after
// the bytes; the next eight the sizes of the pieces (1 to 256) for the split
// reading; the rest the response.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 9 || size > 256 * 1024)
        return 0;
    const bool bodyless = (data[0] & 1) != 0;
    const bool connectionEnds = (data[0] & 2) != 0;
    QList<qsizetype> sizes;
    for (size_t i = 1; i < 9; ++i)
        sizes.append(qsizetype(data[i]) + 1);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 9), qsizetype(size - 9));

    const Reading whole = read(bytes, bodyless, connectionEnds, {std::max<qsizetype>(bytes.size(), 1)});
    const Reading split = read(bytes, bodyless, connectionEnds, sizes);
    const Reading byteByByte = read(bytes, bodyless, connectionEnds, {1});
    require(whole == split, "whole and split readings disagree");
    require(whole == byteByByte, "whole and byte-by-byte readings disagree");
    return 0;
}
