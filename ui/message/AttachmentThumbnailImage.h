#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

namespace quorell {

// What one attachment's bytes gave: the downsampled picture (null when no
// image could be made of them) and the name the file is previewed under.
// Set once, never changed.
struct AttachmentThumbnailImage
{
    QImage image{};
    QString filename{};

    bool hasImage() const { return !image.isNull(); }
};

} // namespace quorell
