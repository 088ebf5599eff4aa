#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <memory>

struct z_stream_s;

namespace quorell::net::detail {

// Undoes the gzip or deflate coding of a response body piece by piece, and
// tells a body that ends early or isn't in its coding from a good one: both
// are failures, never a shorter body. Decodes only as much as it is asked
// for, so that a small coded body that would unfold into gigabytes is never
// held unfolded: what it could not decode yet waits for the next call.
class ContentDecoder
{
public:
    // The decoder for a Content-Encoding value; nullptr for none, "identity"
    // or a coding we never ask for (the body then passes as it came).
    static std::unique_ptr<ContentDecoder> forEncoding(QByteArrayView contentEncoding);

    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // The next piece of the coded body, to be decoded by decode().
    void append(const QByteArray &input);
    // Appends to output at most maxBytes decoded bytes of what was appended;
    // false when the body isn't valid in its coding.
    bool decode(QByteArray &output, qsizetype maxBytes);
    // Appended bytes are left to decode, or decoded bytes are left to take.
    bool hasPending() const { return m_offset < m_pending.size() || m_outputHeld; }
    // The body may end here: its coding ended with nothing left over, or
    // nothing came at all (a HEAD, 204 or 304 reply keeps the coding of the
    // body it leaves out).
    bool canEnd() const { return !m_started || (m_complete && !hasPending()); }

private:
    explicit ContentDecoder(bool gzip);

    std::unique_ptr<z_stream_s> m_stream;
    bool m_gzip;
    bool m_started = false;
    bool m_complete = false;
    // The last decoding filled its room: zlib may hold more output.
    bool m_outputHeld = false;
    QByteArray m_pending;
    qsizetype m_offset = 0; // where the undecoded bytes of m_pending begin
};

} // namespace quorell::net::detail
