#pragma once

#include <QtWidgets/QDialog>

namespace quorell {

// The larger look at an attachment's picture: a window over the app that
// shows the previewed copy fitted to the screen. The copy is decoded within
// the same bounds as thumbnails and never handed to another program.
class AttachmentThumbnailPreview final : public QDialog
{
    Q_OBJECT

public:
    // The longest side the copy is decoded at.
    static constexpr int maxPixelSize = 2400;

    AttachmentThumbnailPreview(const QString &path, const QString &title, QWidget *parent = nullptr);

    // False when the copy held no picture that could be shown.
    bool hasImage() const { return m_hasImage; }

private:
    bool m_hasImage = false;
};

} // namespace quorell
