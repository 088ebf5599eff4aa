#include "platform/net/HTTPStream.h"

#include "base/async/Cancellation.h"
#include "platform/net/detail/ReplyState.h"

#include <QtNetwork/QNetworkReply>

#include <utility>

namespace quorell::net {

HTTPStream::HTTPStream(std::shared_ptr<detail::ReplyState> state)
    : m_state(std::move(state))
{
    const QNetworkReply *reply = m_state->reply();
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        m_headers.add(name, value);
    m_url = reply->url();
}

HTTPStream::~HTTPStream()
{
    m_state->cancel();
}

QCoro::Task<std::optional<QByteArray>> HTTPStream::next()
{
    // The frame keeps the state: the stream itself may be gone when we resume.
    const std::shared_ptr<detail::ReplyState> state = m_state;
    for (;;) {
        QNetworkReply *reply = state->reply();
        if (state->isCancelled() || !reply)
            throw Cancelled();
        if (reply->bytesAvailable() > 0)
            co_return reply->readAll();
        if (reply->isFinished()) {
            state->throwIfFailed();
            co_return std::nullopt;
        }
        co_await state->activity();
    }
}

} // namespace quorell::net
