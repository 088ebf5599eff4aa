/*
 * Names the composer's uploads and finds their MIME types. Files are judged by their name alone,
 * photos by their bytes, and pasted images and photos get a name made from the given id.
 */
#include "viewmodels/composer/ComposerUploadSources.h"

#include "services/upload/MimeTypes.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QMimeType>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

namespace quorell {

namespace {

QString composerUploadUpperId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString uploadFileName(const QUrl &fileUrl)
{
    return fileUrl.fileName();
}

QString uploadMimeType(const QUrl &fileUrl)
{
    const QString name = uploadFileName(fileUrl);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.tar.gz" gives "gz"; ".profile" has its dot at 0 and "notes" has none (-1), so both look
    // up an empty extension.
    return mimeTypeForFileExtension(dot > 0 ? name.mid(dot + 1) : QString());
}

QString pastedImageFileName(const QUuid &id)
{
    return QStringLiteral("image-") + composerUploadUpperId(id) + QStringLiteral(".png");
}

std::optional<PhotoType> photoTypeOf(const QByteArray &data)
{
    // Contents only: a photo's file name says nothing reliable.
    const QMimeType type = QMimeDatabase().mimeTypeForData(data);
    // Qt returns a valid default type for bytes it does not recognize, so isValid alone would let
    // non-images through.
    if (!type.isValid() || !type.name().startsWith(u"image/"))
        return std::nullopt;
    const QString extension = type.preferredSuffix();
    if (extension.isEmpty())
        return std::nullopt;
    return PhotoType{.fileExtension = extension, .mimeType = type.name()};
}

QString photoFileName(const QUuid &id, const QString &fileExtension)
{
    // The preferred suffix comes without a dot, so one is added here.
    return QStringLiteral("photo-") + composerUploadUpperId(id) + u'.' + fileExtension;
}

} // namespace quorell
