/*
 * Registers one download route whose handler owns its map of files, so the answers stay as they
 * were set up by the call.
 */
#include "tools/fakebackend/ChatFileRoutes.h"

#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>

namespace quorell::fake {

void serveChatFiles(FakeBackend &backend, QHash<QString, ChatFile> files)
{
    backend.on("GET", "/api/v1/chat/file/{id}/download").always([files = std::move(files)](const Request &request) {
        const QString id = request.pathParams.value(QStringLiteral("id"));
        // Both special ids are tested before the lookup, so an entry stored under "empty" or
        // "broken" is not served from the map.
        if (id == u"empty")
            return Reply::text(QByteArray(), "application/octet-stream");
        if (id == u"broken")
            return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("storage failed")}}, 500);
        const auto found = files.constFind(id);
        if (found == files.cend())
            return Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("file not found")}}, 404);
        return Reply::text(found->bytes, found->contentType);
    });
}

} // namespace quorell::fake
