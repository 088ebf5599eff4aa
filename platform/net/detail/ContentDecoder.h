#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <memory>

struct z_stream_s;

namespace quorell::net::detail {

// Undoes the gzip or deflate coding of a response body piece by piece, and
// tells a body that ends early or isn't in its coding from a good one: both
// are failures, never a shorter body.
class ContentDecoder
{
public:
    // The decoder for a Content-Encoding value; nullptr for none, "identity"
    // or a coding we never ask for (the body then passes as it came).
    static std::unique_ptr<ContentDecoder> forEncoding(QByteArrayView contentEncoding);

    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // The decoded bytes of the next piece of the body; false when the piece
    // isn't valid in the coding.
    bool decode(QByteArrayView input, QByteArray &output);
    // The body may end here: its coding ended, or nothing came at all (a
    // HEAD, 204 or 304 reply keeps the coding of the body it leaves out).
    bool canEnd() const { return m_complete || !m_started; }

private:
    explicit ContentDecoder(bool gzip);

    std::unique_ptr<z_stream_s> m_stream;
    bool m_gzip;
    bool m_started = false;
    bool m_complete = false;
};

} // namespace quorell::net::detail
