#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell::fake {

class FakeBackend;

// One chunked upload session as the fake backend keeps it.
struct FakeUploadSession
{
    QString id;
    QString assetId;
    QByteArray idempotencyKey;
    QString fileName;
    QString mimeType;
    QString checksum;
    QString status = QStringLiteral("open");
    qint64 sizeBytes = 0;
    qint64 chunkSize = 0;
    qint64 chunkCount = 0;
    // The held chunks: index to the SHA-256 they came with; their bytes too
    // where the routes keep them.
    QMap<qint64, QByteArray> chunkSha256;
    QMap<qint64, QByteArray> chunkBytes;
    // The asset file it became.
    std::optional<QJsonObject> file;

    // As the backend answers it.
    QJsonObject toJson() const;
};

struct UploadSessionOptions
{
    qint64 chunkSize = 8 * 1024 * 1024;
    // Off for large files: then only each chunk's hash is checked.
    bool keepChunkBytes = true;
    // Told of each asset file a session made, once, as it completes.
    std::function<void(const QJsonObject &file)> fileMade{};
};

struct UploadSessionStore;

// The upload-session routes of the asset endpoints, over sessions they keep.
// Opening with an Idempotency-Key already seen for the asset answers that
// session with the chunks it holds; a chunk must come with its SHA-256 and
// its length; completing needs every chunk (and, where their bytes are kept,
// their whole matching the checksum) and answers a new asset file; abort
// forgets the session. Session ids hold a "/", so they reach the wire encoded.
class UploadSessionRoutes
{
public:
    static constexpr const char *openPattern = "/api/v1/assets/{asset_id}/files/upload-sessions";
    static constexpr const char *chunkPattern =
        "/api/v1/assets/{asset_id}/files/upload-sessions/{session_id}/chunks/{index}";
    static constexpr const char *completePattern =
        "/api/v1/assets/{asset_id}/files/upload-sessions/{session_id}/complete";
    static constexpr const char *abortPattern = "/api/v1/assets/{asset_id}/files/upload-sessions/{session_id}/abort";

    explicit UploadSessionRoutes(FakeBackend &backend, UploadSessionOptions options = {});

    // Changes what a new session offers before it is answered (its cut, the
    // chunks it claims to hold, a file it already made).
    void shapeNewSessions(std::function<void(FakeUploadSession &)> shape);

    // The sessions still known, by id.
    const QMap<QString, FakeUploadSession> &sessions() const;

private:
    std::shared_ptr<UploadSessionStore> m_state;
};

} // namespace quorell::fake
