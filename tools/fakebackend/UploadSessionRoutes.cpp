/*
 * Answers the four upload-session requests (open, send a chunk, complete, abort) from an in-memory
 * store. The handlers share that store with the UploadSessionRoutes object, so a chunk request
 * finds the session an earlier open request inserted. Opening fixes the chunk size and count, each
 * chunk is checked against them before its hash is recorded, and completing compares the number of
 * recorded hashes with the count. A session that holds a file is completed: it takes no further
 * chunks and answers further completions with that same file.
 */
#include "tools/fakebackend/UploadSessionRoutes.h"

#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell::fake {

struct UploadSessionStore
{
    UploadSessionOptions options;
    std::function<void(FakeUploadSession &)> shape;
    QMap<QString, FakeUploadSession> sessions;
    // The counters only go up, and aborting a session does not lower them, so a later session
    // cannot get the id of an aborted one.
    int madeSessions = 0;
    int madeFiles = 0;
};

namespace {

Reply uploadRoutesFailure(int status, const QString &detail)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), detail}}, status);
}

// The session a request names, when it is one of its asset's.
FakeUploadSession *uploadRoutesSession(QMap<QString, FakeUploadSession> &sessions, const Request &request)
{
    // The asset must match as well as the id: a known session asked for under another asset is
    // answered like an unknown one. The returned pointer leads into the map, so changes through it
    // are kept, and it must not be used after the session is removed.
    const auto found = sessions.find(request.pathParams.value(QStringLiteral("session_id")));
    if (found == sessions.end() || found->assetId != request.pathParams.value(QStringLiteral("asset_id")))
        return nullptr;
    return &*found;
}

// Every chunk but the last is full, and the last takes the rest: 20 bytes in chunks of 8 make 3
// chunks, the last of 20 - 2 * 8 = 4 bytes. The index must already be known to be in range.
qint64 uploadRoutesChunkLength(const FakeUploadSession &session, qint64 index)
{
    return index < session.chunkCount - 1 ? session.chunkSize
                                          : session.sizeBytes - (session.chunkCount - 1) * session.chunkSize;
}

Reply uploadRoutesOpen(UploadSessionStore &state, const Request &request)
{
    const QByteArray key = request.header("Idempotency-Key");
    const QString assetId = request.pathParams.value(QStringLiteral("asset_id"));
    if (key.isEmpty())
        return uploadRoutesFailure(400, QStringLiteral("Idempotency-Key is required"));
    // A repeated key is looked up before the body is read, so the first session is answered even
    // if the new body differs. The key counts per asset: the same key under another asset opens a
    // session of its own. Aborting removes the session and with it the memory of its key.
    for (const FakeUploadSession &known : std::as_const(state.sessions)) {
        if (known.assetId == assetId && known.idempotencyKey == key)
            return Reply::json(known.toJson());
    }
    const QJsonObject body = request.json().object();
    FakeUploadSession session;
    // The number is taken before the body is validated, so a request refused with 422 leaves a gap
    // in the ids.
    session.id = QStringLiteral("upload/%1").arg(++state.madeSessions);
    session.assetId = assetId;
    session.idempotencyKey = key;
    session.fileName = body[QStringLiteral("file_name")].toString();
    session.mimeType = body[QStringLiteral("mime_type")].toString();
    session.checksum = body[QStringLiteral("checksum")].toString();
    // A size that is missing or not an integer becomes -1 and is refused below together with
    // negative sizes. Zero is a valid size.
    session.sizeBytes = body[QStringLiteral("size_bytes")].toInteger(-1);
    if (session.sizeBytes < 0 || session.checksum.size() != 64
        || body[QStringLiteral("role")].toString() != QStringLiteral("source"))
        return uploadRoutesFailure(422, QStringLiteral("invalid upload session request"));
    session.chunkSize = state.options.chunkSize;
    // Rounds up without adding to the size first: for chunks of 8, 16 bytes give 15 / 8 + 1 = 2
    // and 17 bytes give 16 / 8 + 1 = 3. An empty file has no chunks and can be completed right
    // away.
    session.chunkCount = session.sizeBytes == 0 ? 0 : (session.sizeBytes - 1) / session.chunkSize + 1;
    // The shape runs before both the answer and the insert, so the client and the store see the
    // same changed session. The chunk handler later checks against the changed size and count.
    if (state.shape)
        state.shape(session);
    const QJsonObject answer = session.toJson();
    state.sessions.insert(session.id, std::move(session));
    return Reply::json(answer, 201);
}

Reply uploadRoutesChunk(UploadSessionStore &state, const Request &request)
{
    FakeUploadSession *session = uploadRoutesSession(state.sessions, request);
    if (!session)
        return uploadRoutesFailure(404, QStringLiteral("no such upload session"));
    if (session->file)
        return uploadRoutesFailure(409, QStringLiteral("upload session already completed"));
    bool isNumber = false;
    const qint64 index = request.pathParams.value(QStringLiteral("index")).toLongLong(&isNumber);
    // The range check keeps the recorded indexes within the count, which completing relies on when
    // it compares only numbers of chunks.
    if (!isNumber || index < 0 || index >= session->chunkCount)
        return uploadRoutesFailure(400, QStringLiteral("chunk index out of range"));
    if (request.bodySize != uploadRoutesChunkLength(*session, index))
        return uploadRoutesFailure(400, QStringLiteral("chunk length mismatch"));
    // Compared byte for byte, so a missing header or another spelling of the same hash is a
    // mismatch.
    if (request.header("X-Chunk-SHA256") != request.bodySha256)
        return uploadRoutesFailure(400, QStringLiteral("chunk checksum mismatch"));
    // Sending a chunk again replaces its entry, so repeats do not raise the number of held chunks.
    session->chunkSha256.insert(index, request.bodySha256);
    if (state.options.keepChunkBytes)
        session->chunkBytes.insert(index, request.body);
    return Reply::json(QJsonObject{{QStringLiteral("chunk_index"), index}});
}

Reply uploadRoutesComplete(UploadSessionStore &state, const Request &request)
{
    FakeUploadSession *session = uploadRoutesSession(state.sessions, request);
    if (!session)
        return uploadRoutesFailure(404, QStringLiteral("no such upload session"));
    // A repeated completion returns the stored file, without a new file id and without calling
    // fileMade again.
    if (session->file)
        return Reply::json(*session->file);
    if (session->chunkSha256.size() != session->chunkCount)
        return uploadRoutesFailure(409, QStringLiteral("missing chunks"));
    // The whole can be hashed only when the bytes of all chunks are here. With keepChunkBytes off,
    // or when a shape claimed chunks without giving their bytes, the sizes differ and this check
    // is skipped. An empty file has 0 of 0 chunks, so its checksum is compared in either mode.
    if (session->chunkBytes.size() == session->chunkCount) {
        QCryptographicHash whole(QCryptographicHash::Sha256);
        // The map iterates by ascending index, so the bytes are hashed in file order whatever
        // order the chunks arrived in.
        for (const QByteArray &bytes : std::as_const(session->chunkBytes))
            whole.addData(bytes);
        // toHex() writes lower-case digits, so the checksum given at opening has to be lower case
        // to match.
        if (QString::fromLatin1(whole.result().toHex()) != session->checksum)
            return uploadRoutesFailure(409, QStringLiteral("file checksum mismatch"));
    }
    session->status = QStringLiteral("completed");
    session->file = QJsonObject{{QStringLiteral("id"), QStringLiteral("file-%1").arg(++state.madeFiles)},
        {QStringLiteral("asset_id"), session->assetId}, {QStringLiteral("role"), QStringLiteral("source")},
        {QStringLiteral("file_name"), session->fileName}, {QStringLiteral("mime_type"), session->mimeType},
        {QStringLiteral("size_bytes"), session->sizeBytes}, {QStringLiteral("checksum"), session->checksum},
        {QStringLiteral("created_at"), QStringLiteral("2026-12-18T13:00:00Z")}};
    if (state.options.fileMade)
        state.options.fileMade(*session->file);
    return Reply::json(*session->file);
}

Reply uploadRoutesAbort(UploadSessionStore &state, const Request &request)
{
    // Looked up first so that a request under the wrong asset removes nothing.
    if (!uploadRoutesSession(state.sessions, request))
        return uploadRoutesFailure(404, QStringLiteral("no such upload session"));
    state.sessions.remove(request.pathParams.value(QStringLiteral("session_id")));
    return Reply::empty(204);
}

} // namespace

QJsonObject FakeUploadSession::toJson() const
{
    // Lists the indexes of the held chunks in ascending order, without their hashes, so a client
    // that resumes can tell which ones are left to send.
    QJsonArray received;
    for (auto it = chunkSha256.keyBegin(); it != chunkSha256.keyEnd(); ++it)
        received.append(*it);
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("status"), status},
        {QStringLiteral("size_bytes"), sizeBytes}, {QStringLiteral("chunk_size"), chunkSize},
        {QStringLiteral("chunk_count"), chunkCount}, {QStringLiteral("received_chunks"), received}};
    if (file)
        object.insert(QStringLiteral("file"), *file);
    return object;
}

UploadSessionRoutes::UploadSessionRoutes(FakeBackend &backend, UploadSessionOptions options)
    : m_state(std::make_shared<UploadSessionStore>())
{
    m_state->options = options;
    // The handlers capture the shared store and not this object, so they keep working if the
    // UploadSessionRoutes is destroyed before the backend.
    const std::shared_ptr<UploadSessionStore> state = m_state;
    backend.on("POST", openPattern).always([state](const Request &request) {
        return uploadRoutesOpen(*state, request);
    });
    backend.on("PUT", chunkPattern).always([state](const Request &request) {
        return uploadRoutesChunk(*state, request);
    });
    backend.on("POST", completePattern).always([state](const Request &request) {
        return uploadRoutesComplete(*state, request);
    });
    backend.on("POST", abortPattern).always([state](const Request &request) {
        return uploadRoutesAbort(*state, request);
    });
}

void UploadSessionRoutes::shapeNewSessions(std::function<void(FakeUploadSession &)> shape)
{
    // Applies to sessions opened from now on. Existing ones, including those answered again for a
    // repeated key, keep their form.
    m_state->shape = std::move(shape);
}

const QMap<QString, FakeUploadSession> &UploadSessionRoutes::sessions() const
{
    // This is the live map, not a snapshot: later requests change it, and an abort removes entries
    // from it.
    return m_state->sessions;
}

} // namespace quorell::fake
