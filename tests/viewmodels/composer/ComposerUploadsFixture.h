/*
 * Gives the upload tests a ComposerUploads whose file reads, upload answers, beeps and console
 * lines are all scripted or recorded. Reads look up a table of fake files, and uploads append to a
 * list of calls whose completions decide when and how they answer. A test fills the inputs, starts
 * a batch, pumps the event loop, then inspects the calls, the attachments and the console. Batches
 * start only after the call that asks for them, so nothing can be checked before pumping.
 */
#pragma once

#include "base/async/SharedCompletion.h"
#include "platform/files/ProtectedFileError.h"
#include "tests/support/Async.h"
#include "viewmodels/composer/ComposerAttachments.h"
#include "viewmodels/composer/ComposerUploads.h"

#include <QtCore/QHash>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quorell::test {

// One upload as the service was asked for it; done answers it.
struct UploadCall
{
    QByteArray data;
    QString fileName;
    QString mimeType;
    QString userId;
    // Copies share one state: finishing the copy kept in the list answers the coroutine that waits
    // on another.
    SharedCompletion<FileAttachmentDetail> done;
};

// Takes its own copy of the completion, because the list of calls may grow and move its elements
// while this waits.
inline QCoro::Task<FileAttachmentDetail> composerUploadsAnswer(SharedCompletion<FileAttachmentDetail> done,
    CancellationToken token)
{
    co_return co_await done.wait(std::move(token));
}

// No value means an unreadable file and throws once awaited; an empty array is a readable file
// with nothing in it.
inline QCoro::Task<QByteArray> composerUploadsRead(std::optional<QByteArray> bytes, QString path)
{
    if (!bytes)
        throw ProtectedFileError(ProtectedFileError::Kind::readFailed, path);
    co_return *bytes;
}

inline FileAttachmentDetail uploadedRecord(const QString &id)
{
    return FileAttachmentDetail{.id = id, .name = id + QStringLiteral(".bin")};
}

// The folder has to match the keys of the fixture's files table, or the read fails as for a
// missing file.
inline QUrl localFile(const QString &name)
{
    return QUrl::fromLocalFile(QStringLiteral("/picked/") + name);
}

inline const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
inline const QByteArray jpegBytes = QByteArray::fromHex("ffd8ffe000104a46494600010100");

// Uploads over scripted reads of files under "/picked/" and an upload that
// answers at once (records "f1", "f2" ... by call) or, with holdUploads, only
// when the test finishes the call's completion.
class ComposerUploadsTest : public ::testing::Test
{
protected:
    ComposerUploadsTest()
    {
        files.insert(QStringLiteral("/picked/report.pdf"), QByteArrayLiteral("%PDF"));
        files.insert(QStringLiteral("/picked/photo.jpg"), jpegBytes);
        files.insert(QStringLiteral("/picked/data.weird"), QByteArrayLiteral("??"));
        files.insert(QStringLiteral("/picked/notes.txt"), QByteArrayLiteral("plain words"));
        files.insert(QStringLiteral("/picked/shot.png"), pngBytes);
        files.insert(QStringLiteral("/picked/empty.png"), QByteArray());
        makeUploads();
    }

    // The composer's uploads for userId's content.
    void makeUploads()
    {
        // The account is read once, here, so a test that changes userId must call this again. The
        // thread is asked for through a callback, so a change to threadId shows at once.
        uploads = std::make_unique<ComposerUploads>(ComposerUploads::Dependencies{
            .attachments = attachments,
            .threadId = [this] { return threadId; },
            .accountId = userId.value_or(QString()),
            .uploadFile =
                [this](QByteArray data, QString name, QString mime, QString user, CancellationToken token) {
                    // The call is recorded before it is answered, so calls.size() is its 1-based
                    // number. With failingUploads = {3} the third call fails and the fourth still
                    // answers "f4".
                    calls.append({std::move(data), std::move(name), std::move(mime), std::move(user), {}});
                    SharedCompletion<FileAttachmentDetail> done = calls.last().done;
                    if (!holdUploads) {
                        if (failingUploads.contains(calls.size()))
                            done.fail(std::make_exception_ptr(std::runtime_error("refused")));
                        else
                            done.finish(uploadedRecord(QStringLiteral("f%1").arg(calls.size())));
                    }
                    return composerUploadsAnswer(done, std::move(token));
                },
            .beep = [this] { ++beeps; },
            .readFile =
                [this](QString path) {
                    // Looked up at the time of the read, so a test may add files after the uploads
                    // were built.
                    const auto found = files.constFind(path);
                    return composerUploadsRead(found == files.cend() ? std::nullopt : std::optional<QByteArray>(*found),
                        std::move(path));
                },
            .printLine = [this](const QString &line) { console.append(line); },
        });
    }

    ~ComposerUploadsTest() override
    {
        // Answers still held go after their batch.
        uploads.reset();
        for (UploadCall &call : calls)
            call.done.finish(uploadedRecord(QStringLiteral("late")));
    }

    QStringList attachedIds() const
    {
        QStringList ids;
        for (const FileAttachmentDetail &attachment : attachments.attachments())
            ids.append(attachment.id);
        return ids;
    }

    // The batch started after the call that asked for it has ended.
    bool settled()
    {
        // Pumping first lets the batch start. Otherwise isUploading() would still be false and the
        // wait below would end at once.
        pumpEvents();
        return pumpUntil([this] { return !attachments.isUploading(); });
    }

    ComposerAttachments attachments;
    std::optional<QString> threadId = QStringLiteral("t1");
    std::optional<QString> userId = QStringLiteral("uid-1");
    QHash<QString, QByteArray> files;
    bool holdUploads = false;
    QList<int> failingUploads; // 1-based call numbers that throw
    QList<UploadCall> calls;
    int beeps = 0;
    QStringList console;
    // Declared last because its callbacks use the members above.
    std::unique_ptr<ComposerUploads> uploads;
};

} // namespace quorell::test
