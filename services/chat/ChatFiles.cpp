/*
 * Downloads one chat file in a single call, handing the caller's cancellation token on to it.
 */
#include "services/chat/ChatFiles.h"

#include "api/chatfiles/UploadAPI.h"
#include "api/client/APIClient.h"

#include <utility>

namespace quorell {

QCoro::Task<QByteArray> ChatFiles::bytes(QString fileId, CancellationToken token)
{
    co_return co_await UploadAPI::downloadChatFile(std::move(fileId), m_api, std::move(token));
}

} // namespace quorell
