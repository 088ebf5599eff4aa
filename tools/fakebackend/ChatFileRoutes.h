#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace quorell::fake {

class FakeBackend;

// One chat file the backend serves: its bytes and their type.
struct ChatFile
{
    QByteArray bytes;
    QByteArray contentType = QByteArrayLiteral("application/octet-stream");
};

// GET "/api/v1/chat/file/{id}/download": the bytes of a file of files by its
// (decoded) id; the id "empty" answers 200 with no body, "broken" a 500, any
// other id a 404. The caller makes the files (pictures need Qt Gui, which
// the backend does not link).
void serveChatFiles(FakeBackend &backend, QHash<QString, ChatFile> files);

} // namespace quorell::fake
