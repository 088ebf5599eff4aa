/*
 * Reads and decodes the file inside the constructor, then shows either the fitted picture or a
 * line of text saying it could not be opened. The work is finished when the constructor returns,
 * so hasImage() is final by then and the caller only has to open the dialog.
 */
#include "ui/message/AttachmentThumbnailPreview.h"

#include "platform/files/BoundedFileRead.h"
#include "services/imaging/BoundedImageDecoding.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A downloaded copy of any size: no more is read than the decoder takes.
QImage attachmentPreviewImage(const QString &path)
{
    // Any exception from reading or decoding becomes a null image, which the constructor turns
    // into the message.
    try {
        const QByteArray bytes = readBoundedFile(path, kMaxEncodedImageBytes, FinalLink::refused);
        return decodeBoundedImage(bytes, AttachmentThumbnailPreview::maxPixelSize).image;
    } catch (...) {
        return {};
    }
}

} // namespace

AttachmentThumbnailPreview::AttachmentThumbnailPreview(const QString &path, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AttachmentThumbnailPreview"));
    setWindowTitle(title);
    // The dialog frees itself when closed, so an owner should keep it in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    const QImage image = attachmentPreviewImage(path);
    m_hasImage = !image.isNull();
    if (!m_hasImage) {
        picture->setTextFormat(Qt::PlainText);
        picture->setText(QCoreApplication::translate("AttachmentThumbnailPreview", "Could not open this file."));
        picture->setMargin(24);
        return;
    }
    // Fitted to most of the screen, never enlarged.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With 1920 x 1080 available the room is 1632 x 918. A 2400 x 1200 picture is then shown at
    // 1632 x 816, and an 800 x 600 one stays as it is.
    const QSize room = screen ? screen->availableSize() * 0.85 : QSize(1200, 900);
    const bool fits = image.width() <= room.width() && image.height() <= room.height();
    const QSize shown = fits ? image.size() : image.size().scaled(room, Qt::KeepAspectRatio);
    picture->setPixmap(QPixmap::fromImage(image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    picture->setAccessibleName(title);
    resize(shown);
}

} // namespace quorell
