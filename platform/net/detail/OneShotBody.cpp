#include "platform/net/detail/OneShotBody.h"

#include "platform/net/detail/ResponseHead.h"

#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorell::net::detail {

OneShotBody::OneShotBody(QByteArray bytes, bool resendableOverReusedConnection)
    : m_bytes(std::move(bytes))
    , m_resendable(resendableOverReusedConnection)
{
    open(QIODevice::ReadOnly);
}

bool OneShotBody::seek(qint64 position)
{
    // Qt seeks only to rewind for another send.
    const bool granted = std::exchange(m_redirected, false)
        || (!m_overNewConnection && std::exchange(m_resendable, false));
    return granted && QIODevice::seek(position);
}

void OneShotBody::follow(const QNetworkReply &reply)
{
    connect(&reply, &QNetworkReply::socketStartedConnecting, this, [this] { m_overNewConnection = true; });
    // The head of a redirect comes in before Qt rewinds the body to follow it.
    connect(&reply, &QNetworkReply::metaDataChanged, this, [this, &reply] {
        const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && isRedirectStatus(status.toInt())) {
            m_redirected = true;
            m_overNewConnection = false;
        } else {
            // The answer has begun: a second send would pour another answer
            // into this reply.
            m_resendable = false;
        }
    });
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::clamp<qint64>(m_bytes.size() - pos(), 0, maxSize);
    std::memcpy(data, m_bytes.constData() + pos(), static_cast<size_t>(count));
    return count;
}

qint64 OneShotBody::writeData(const char *, qint64)
{
    return -1;
}

} // namespace quorell::net::detail
