#include "platform/net/HTTPStream.h"

#include "base/async/Cancellation.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ContentDecoder.h"
#include "platform/net/detail/Exchange.h"

#include <utility>

namespace quorell::net {

namespace {

// What one call hands out at most.
constexpr qsizetype kMaxStreamChunkBytes = 1024 * 1024;

} // namespace

HTTPStream::HTTPStream(std::shared_ptr<detail::Exchange> exchange, bool decodes, qint64 maxBodyBytes)
    : m_exchange(std::move(exchange))
    , m_status(m_exchange->status())
    , m_url(m_exchange->url())
    , m_maxBodyBytes(maxBodyBytes)
{
    for (const auto &[name, value] : m_exchange->headerFields())
        m_headers.add(name, value);
    if (decodes)
        m_decoder = detail::ContentDecoder::forEncoding(m_headers.value("Content-Encoding").value_or(QByteArray()));
    if (m_decoder)
        m_headers.remove("Content-Length");
}

HTTPStream::~HTTPStream()
{
    m_exchange->cancel();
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
        // Nothing more is read: the exchange ends, and the next call fails.
        m_exchange->fail(TransportError::Code::dataLengthExceedsMaximum);
        bytes.truncate(qsizetype(room));
        if (bytes.isEmpty())
            m_exchange->throwIfFailed();
    }
    m_handedOut += bytes.size();
    return bytes;
}

QCoro::Task<std::optional<QByteArray>> HTTPStream::next()
{
    // The frame keeps the exchange: the stream itself may be gone when we
    // resume.
    const std::shared_ptr<detail::Exchange> exchange = m_exchange;
    // The decoder is the stream's: it is used only while the exchange isn't
    // aborted, and dropping the stream aborts it.
    for (;;) {
        if (exchange->isAborted())
            exchange->throwIfFailed();
        if (m_decoder && m_decoder->hasPending()) {
            QByteArray decoded;
            if (!m_decoder->decode(decoded, nextReadSize()))
                exchange->fail(TransportError::Code::cannotParseResponse);
            else if (!decoded.isEmpty())
                co_return handOut(std::move(decoded));
            continue;
        }
        if (exchange->hasBytes()) {
            QByteArray received = exchange->read(m_decoder ? kMaxStreamChunkBytes : nextReadSize());
            if (!m_decoder)
                co_return handOut(std::move(received));
            m_decoder->append(received);
            continue;
        }
        if (exchange->hasEnded()) {
            exchange->throwIfFailed();
            if (m_decoder && !m_decoder->canEnd())
                exchange->fail(TransportError::Code::cannotParseResponse);
            exchange->throwIfFailed();
            exchange->finishReading();
            co_return std::nullopt;
        }
        co_await exchange->activity();
    }
}

} // namespace quorell::net
