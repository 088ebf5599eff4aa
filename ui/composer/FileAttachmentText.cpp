/*
 * Turns an attachment's optional details into the strings and symbol name that its card shows.
 */
#include "ui/composer/FileAttachmentText.h"

#include "base/text/ByteCountFormatter.h"
#include "models/chat/MessageDetails.h"

#include <QtCore/QCoreApplication>

namespace quorell {

bool hasImageMimeType(const std::optional<QString> &mimeType)
{
    return mimeType && mimeType->startsWith(u"image/", Qt::CaseSensitive);
}

QString fileSizeText(qint64 bytes)
{
    return text::ByteCountFormatter().text(bytes);
}

QStringList fileAttachmentDetailItems(const FileAttachmentDetail &attachment)
{
    QStringList items;
    // Tests for presence, not value, so a size of zero bytes still gets an item.
    if (attachment.sizeBytes)
        items.append(fileSizeText(*attachment.sizeBytes));
    // One side alone adds nothing: a size, a width of 640 without a height and a MIME type give
    // two items, not three.
    if (attachment.width && attachment.height) {
        items.append(QCoreApplication::translate("FileAttachmentView", "%1×%2")
                         .arg(QString::number(*attachment.width), QString::number(*attachment.height)));
    }
    if (attachment.mimeType)
        items.append(*attachment.mimeType);
    return items;
}

QString fileAttachmentSymbolName(const FileAttachmentDetail &attachment)
{
    return hasImageMimeType(attachment.mimeType) ? QStringLiteral("photo") : QStringLiteral("doc");
}

} // namespace quorell
