/*
 * Inflates a coded body through one zlib stream, in two steps: append() only queues coded bytes,
 * and decode() runs inflate() over them until the caller's room is full or nothing is pending. The
 * unread tail of the queue, and whether zlib may still hold output, carry over between calls, so a
 * decode() that stopped for lack of room goes on where it left off.
 */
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
    // The whole value must match: a list such as "gzip, br" gets no decoder.
    const QByteArray coding = contentEncoding.toByteArray().trimmed().toLower();
    if (coding == "gzip" || coding == "x-gzip")
        return std::unique_ptr<ContentDecoder>(new ContentDecoder(true));
    if (coding == "deflate")
        return std::unique_ptr<ContentDecoder>(new ContentDecoder(false));
    return nullptr;
}

// make_unique zeroes the z_stream, and its null zalloc and zfree make zlib use its own allocator.
ContentDecoder::ContentDecoder(bool gzip)
    : m_stream(std::make_unique<z_stream>())
    , m_gzip(gzip)
{
    // Fails only without memory, which the first inflate() then reports.
    inflateInit2(m_stream.get(), gzip ? kGzipWindowBits : kZlibWindowBits);
}

ContentDecoder::~ContentDecoder()
{
    // Frees zlib's inner state, which deleting the z_stream alone would leak.
    inflateEnd(m_stream.get());
}

void ContentDecoder::append(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    m_started = true;
    if (m_offset == m_pending.size()) {
        m_pending = input;
        m_offset = 0;
    } else {
        // With 10 bytes queued, 6 of them read, 5 new ones leave 9, read from offset 0.
        m_pending = m_pending.sliced(m_offset) + input;
        m_offset = 0;
    }
}

bool ContentDecoder::decode(QByteArray &output, qsizetype maxBytes)
{
    z_stream &stream = *m_stream;
    qsizetype room = maxBytes;
    while (room > 0 && hasPending()) {
        if (m_complete) {
            // gzip allows members one after another; anything else past the
            // end is not part of the body.
            if (!m_gzip || inflateReset(&stream) != Z_OK)
                return false;
            m_complete = false;
        }
        std::array<char, 16 * 1024> buffer;
        // A room of 20000 takes two full passes at least: 16384 bytes, then 3616.
        const qsizetype space = std::min<qsizetype>(room, qsizetype(buffer.size()));
        const qsizetype fed = std::min<qsizetype>(m_pending.size() - m_offset, kMaxPiece);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(m_pending.constData() + m_offset));
        stream.avail_in = static_cast<uInt>(fed);
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = static_cast<uInt>(space);
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && fed == 0) {
            // zlib held nothing more after all.
            m_outputHeld = false;
            break;
        }
        if (result != Z_OK && result != Z_STREAM_END)
            return false;
        const qsizetype produced = space - qsizetype(stream.avail_out);
        output.append(buffer.data(), produced);
        room -= produced;
        m_offset += fed - qsizetype(stream.avail_in);
        m_complete = result == Z_STREAM_END;
        // A full buffer can't tell an exact fit from output cut short, so another pass, even
        // without input, has to ask zlib.
        m_outputHeld = !m_complete && stream.avail_out == 0;
    }
    if (m_offset == m_pending.size()) {
        m_pending.clear();
        m_offset = 0;
    }
    return true;
}

} // namespace quorell::net::detail
