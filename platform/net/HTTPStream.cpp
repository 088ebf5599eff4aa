#include "platform/net/HTTPStream.h"

#include "base/async/Cancellation.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ContentDecoder.h"
#include "platform/net/detail/ReplyState.h"

#include <QtNetwork/QNetworkReply>

#include <algorithm>
#include <utility>

namespace quorell::net {

namespace {

// What one call hands out at most.
constexpr qsizetype kMaxStreamChunkBytes = 1024 * 1024;

} // namespace

HTTPStream::HTTPStream(std::shared_ptr<detail::ReplyState> state, bool decodes, qint64 maxBodyBytes)
    : m_state(std::move(state))
    , m_maxBodyBytes(maxBodyBytes)
{
    const QNetworkReply *reply = m_state->reply();
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &[name, value] : m_state->headerFields())
        m_headers.add(name, value);
    m_url = reply->url();
    if (decodes)
        m_decoder = detail::ContentDecoder::forEncoding(m_headers.value("Content-Encoding").value_or(QByteArray()));
    if (m_decoder)
        m_headers.remove("Content-Length");
}

HTTPStream::~HTTPStream()
{
    m_state->cancel();
}

qsizetype HTTPStream::nextReadSize() const
{
    const qint64 room = m_maxBodyBytes - m_handedOut;
    return room < kMaxStreamChunkBytes ? qsizetype(room + 1) : kMaxStreamChunkBytes;
}

std::optional<QByteArray> HTTPStream::handOut(QByteArray bytes)
{
    const qint64 room = m_maxBodyBytes - m_handedOut;
    if (bytes.size() > room) {
        // Nothing more is read: the reply is let go, and the next call fails.
        m_state->fail(TransportError::Code::dataLengthExceedsMaximum);
        bytes.truncate(qsizetype(room));
        if (bytes.isEmpty())
            m_state->throwIfFailed();
    }
    m_handedOut += bytes.size();
    return bytes;
}

QCoro::Task<std::optional<QByteArray>> HTTPStream::next()
{
    // The frame keeps the state: the stream itself may be gone when we resume.
    const std::shared_ptr<detail::ReplyState> state = m_state;
    // The decoder is the stream's: it is used only while the state isn't
    // aborted, and dropping the stream aborts it.
    for (;;) {
        QNetworkReply *reply = state->reply();
        if (state->isAborted() || !reply)
            state->throwIfFailed();
        if (m_decoder && m_decoder->hasPending()) {
            QByteArray decoded;
            if (!m_decoder->decode(decoded, nextReadSize()))
                state->fail(TransportError::Code::cannotParseResponse);
            else if (!decoded.isEmpty())
                co_return handOut(std::move(decoded));
            continue;
        }
        if (state->hasBytes()) {
            QByteArray received = reply->read(m_decoder ? kMaxStreamChunkBytes : nextReadSize());
            if (!m_decoder)
                co_return handOut(std::move(received));
            m_decoder->append(received);
            continue;
        }
        if (reply->isFinished()) {
            state->throwIfFailed();
            if (m_decoder && !m_decoder->canEnd())
                state->fail(TransportError::Code::cannotParseResponse);
            state->throwIfFailed();
            co_return std::nullopt;
        }
        co_await state->activity();
    }
}

} // namespace quorell::net
