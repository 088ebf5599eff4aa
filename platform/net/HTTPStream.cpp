#include "platform/net/HTTPStream.h"

#include "base/async/Cancellation.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ContentDecoder.h"
#include "platform/net/detail/ReplyState.h"

#include <QtNetwork/QNetworkReply>

#include <utility>

namespace quorell::net {

HTTPStream::HTTPStream(std::shared_ptr<detail::ReplyState> state, bool decodes)
    : m_state(std::move(state))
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
        if (state->hasBytes()) {
            const QByteArray received = reply->readAll();
            if (!m_decoder)
                co_return received;
            QByteArray decoded;
            if (!m_decoder->decode(received, decoded))
                state->fail(TransportError::Code::cannotParseResponse);
            else if (!decoded.isEmpty())
                co_return decoded;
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
