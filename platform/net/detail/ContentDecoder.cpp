#include "platform/net/detail/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace quorell::net::detail {

namespace {

// zlib's window bits: 15 with a zlib wrapper, +16 for a gzip one.
constexpr int kZlibWindowBits = 15;
constexpr int kGzipWindowBits = 15 + 16;
// zlib counts input in 32 bits.
constexpr qsizetype kMaxPiece = qsizetype(1) << 30;

} // namespace

std::unique_ptr<ContentDecoder> ContentDecoder::forEncoding(QByteArrayView contentEncoding)
{
    const QByteArray coding = contentEncoding.toByteArray().trimmed().toLower();
    if (coding == "gzip" || coding == "x-gzip")
        return std::unique_ptr<ContentDecoder>(new ContentDecoder(true));
    if (coding == "deflate")
        return std::unique_ptr<ContentDecoder>(new ContentDecoder(false));
    return nullptr;
}

ContentDecoder::ContentDecoder(bool gzip)
    : m_stream(std::make_unique<z_stream>())
    , m_gzip(gzip)
{
    // Fails only without memory, which the first inflate() then reports.
    inflateInit2(m_stream.get(), gzip ? kGzipWindowBits : kZlibWindowBits);
}

ContentDecoder::~ContentDecoder()
{
    inflateEnd(m_stream.get());
}

bool ContentDecoder::decode(QByteArrayView input, QByteArray &output)
{
    z_stream &stream = *m_stream;
    m_started = m_started || !input.isEmpty();
    while (!input.isEmpty()) {
        if (m_complete) {
            // gzip allows members one after another; anything else past the
            // end is not part of the body.
            if (!m_gzip || inflateReset(&stream) != Z_OK)
                return false;
            m_complete = false;
        }
        std::array<char, 16 * 1024> buffer;
        const qsizetype fed = std::min<qsizetype>(input.size(), kMaxPiece);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
        stream.avail_in = static_cast<uInt>(fed);
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            return false;
        output.append(buffer.data(), qsizetype(buffer.size() - stream.avail_out));
        input = input.sliced(fed - qsizetype(stream.avail_in));
        m_complete = result == Z_STREAM_END;
    }
    return true;
}

} // namespace quorell::net::detail
