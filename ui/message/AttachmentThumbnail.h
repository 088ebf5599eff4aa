#pragma once

#include "models/chat/MessageDetails.h"
#include "ui/message/AttachmentThumbnailImage.h"
#include "viewmodels/message/ChatFileLoad.h"
#include "ui/message/MessageMedia.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QVBoxLayout;

namespace quorell {

class GeneratedFilePreviewPresenter;

// An attachment that may be an image, as a thumbnail: a placeholder while
// its bytes load, then the picture (at most 220 px on its long side, never
// enlarged) as a button that opens it larger, or the compact file row when
// no picture can be made. Loading starts each time the view is shown and is
// cancelled when it is hidden; results are cached for the whole process by
// attachment id (pictures and "no picture" alike) and dropped when the
// account changed meanwhile.
class AttachmentThumbnail final : public QWidget
{
    Q_OBJECT

public:
    // The thumbnail maker's bound on the long side, three times the shown 220.
    static constexpr int maxPixelSize = 660;
    static constexpr int displayBound = 220;

    AttachmentThumbnail(FileAttachmentDetail attachment, MessageMedia media, QWidget *parent = nullptr);
    ~AttachmentThumbnail() override;

    const FileAttachmentDetail &attachment() const { return m_attachment; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<AttachmentThumbnailImage> &thumbnail() const { return m_thumbnail; }
    GeneratedFilePreviewPresenter &presenter() const { return *m_presenter; }

    // Decodes bytes into a thumbnail of at most maxPixelSize pixels on its
    // long side, upright; a name without an extension gets the picture's
    // ("diagram" holding PNG bytes is "diagram.png"). Touches nothing shared.
    static AttachmentThumbnailImage makeThumbnail(const QByteArray &bytes, const QString &name);

    // The side the picture sits on inside the width it is given (the file
    // row always takes the whole width); leading at first.
    void setPictureAlignment(Qt::Alignment alignment);

    // Opens the preview of the shown picture (the image button's action).
    void openPreview();

Q_SIGNALS:
    // The content changed (loading, picture, file row, opening, error).
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void loadThumbnail();
    void apply(std::optional<AttachmentThumbnailImage> thumbnail);
    void render();
    void presenterChanged();

    FileAttachmentDetail m_attachment;
    MessageMedia m_media;
    GeneratedFilePreviewPresenter *m_presenter;
    std::optional<AttachmentThumbnailImage> m_thumbnail;
    bool m_isLoading = true;
    Qt::Alignment m_pictureAlignment = Qt::AlignLeading;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_preview;
    ChatFileLoad<AttachmentThumbnailImage> m_load;
};

} // namespace quorell
