/*
 * Puts words to the errors raised when an asset's file can't be offered, and copies a placed file
 * to a chosen destination. The copy streams through a QSaveFile in chunks, so a large file is
 * never held in memory whole. A failure on either side leaves as a ProtectedFileError naming the
 * file concerned.
 */
#include "viewmodels/assets/AssetFileDocument.h"

#include "platform/files/ProtectedFileError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace quorell {

QString AssetFilePresentationError::message() const
{
    switch (kind()) {
    case Kind::noFiles:
        return QStringLiteral("This asset has no downloadable files.");
    case Kind::emptyFile:
        return QStringLiteral("The downloaded file was empty.");
    case Kind::importUnsupported:
        return QStringLiteral("Asset files can only be exported.");
    }
    return {};
}

void AssetFileDocument::write(const QString &destination) const
{
    const QString destinationName = QFileInfo(destination).fileName();
    QFile source(fileURL);
    if (!source.open(QIODevice::ReadOnly))
        throw ProtectedFileError(ProtectedFileError::Kind::readFailed, QFileInfo(fileURL).fileName(),
            source.errorString());
    // Whole or not at all: what was at the destination stays until the copy is complete.
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly))
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, destinationName, target.errorString());
    constexpr qint64 chunkBytes = 256 * 1024;
    // A 600 KiB file normally takes three reads: 256, 256 and 88 KiB.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(chunkBytes);
        // An empty chunk alone is not a failure; only one with an error set on the source counts
        // as a failed read.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            throw ProtectedFileError(ProtectedFileError::Kind::readFailed, QFileInfo(fileURL).fileName(),
                source.errorString());
        if (target.write(chunk) != chunk.size())
            throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, destinationName, target.errorString());
    }
    if (!target.commit())
        throw ProtectedFileError(ProtectedFileError::Kind::writeFailed, destinationName, target.errorString());
}

} // namespace quorell
