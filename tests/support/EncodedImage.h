#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace quorell::test {

// The picture encoded in format ("PNG", "TIFF", "JPEG" ...), as a file of that
// type holds it; quality as QImage::save takes it.
inline QByteArray encodedImage(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
}

} // namespace quorell::test
