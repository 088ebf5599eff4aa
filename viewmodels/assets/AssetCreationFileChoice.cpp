/*
 * Takes the file picked for a new asset, checks it against the size limits and stores it as the
 * form's choice. importFile sorts it by size: a small file is read into memory at once through
 * readSmallFile, a large one is kept as a path for the upload session. At most one of the two is
 * set after a successful choice.
 */
#include "viewmodels/assets/AssetCreationModel.h"

#include "base/text/Whitespace.h"
#include "viewmodels/assets/AssetCreationTexts.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>

namespace quorell {

namespace {

QString assetCreationReadFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Couldn't read ") + fileName + QStringLiteral(". ") + reason;
}

// The MIME type the name's extension gives; the generic one without.
QString assetCreationMimeType(const QString &fileName)
{
    // Matching by extension alone leaves the file's content unread.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

} // namespace

void AssetCreationModel::importFile(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Further paths are ignored.
    const QString path = paths.first();
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    // A pipe or a device would never end a read; a folder has no content.
    if (!info.exists())
        return setError(assetCreationReadFailure(fileName, QStringLiteral("The file doesn't exist.")));
    if (!info.isFile())
        return setError(assetCreationReadFailure(fileName, QStringLiteral("It isn't a regular file.")));
    const qint64 size = info.size();
    const QString mimeType = assetCreationMimeType(fileName);
    const qint64 limit = uploadLimit(mimeType);
    // A file of exactly the limit passes.
    if (limit < size)
        return setError(assetcreation::fileTooLargeText(limit));

    // Runs only after the checks above, so a file they refuse leaves the earlier choice and its
    // session as they were.
    discardLastSession();
    // With a single-upload maximum of 10 bytes, a file of 10 is read into memory and one of 11 is
    // kept as a path.
    if (m_capabilities.singleUploadMaxBytes < size) {
        m_selectedFileData.reset();
        m_selectedLargeFile = info.absoluteFilePath();
        m_notifier.assign(m_largeUploadKey, QUuid::createUuid().toString(QUuid::WithoutBraces), Field::largeUploadKey);
    } else {
        std::optional<QByteArray> content = readSmallFile(path);
        if (!content)
            return;
        m_selectedLargeFile.reset();
        // Set only after the read succeeded; on failure the earlier choice stays.
        m_selectedFileData = std::move(content);
    }
    m_selectedFileName = fileName;
    m_selectedMimeType = mimeType;
    m_selectedFileSize = size;
    m_notifier.notify(Field::selectedFile);
    // A title already typed is kept. Only the last extension is dropped: "plan.v2.png" suggests
    // "plan.v2".
    if (text::isBlank(m_title))
        setTitle(info.completeBaseName());
    setError(std::nullopt);
}

std::optional<QByteArray> AssetCreationModel::readSmallFile(const QString &path)
{
    QFile file(path);
    const QString fileName = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        setError(assetCreationReadFailure(fileName, file.errorString() + u'.'));
        return std::nullopt;
    }
    // One byte past the limit is enough to know a file that grew is too large.
    const qint64 limit = m_capabilities.singleUploadMaxBytes;
    // With a limit of 10 this asks for 11 bytes: getting 11 means too large, 10 or fewer is the
    // whole file.
    QByteArray content = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        setError(assetCreationReadFailure(fileName, file.errorString() + u'.'));
        return std::nullopt;
    }
    if (content.size() > limit) {
        setError(assetcreation::fileTooLargeText(limit));
        return std::nullopt;
    }
    return content;
}

} // namespace quorell
