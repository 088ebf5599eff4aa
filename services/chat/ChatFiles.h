#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;

// The files of an account's conversations, read whole for the message views'
// thumbnails and images. Each account makes one over its client.
class ChatFiles
{
public:
    explicit ChatFiles(APIClient &api)
        : m_api(api)
    {
    }
    ChatFiles(const ChatFiles &) = delete;
    ChatFiles &operator=(const ChatFiles &) = delete;

    // GET "/chat/file/{id}/download": the body's bytes, empty ones included;
    // fails with the client's errors, Cancelled when the token fires.
    QCoro::Task<QByteArray> bytes(QString fileId, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
