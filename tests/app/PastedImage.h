#pragma once

#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

namespace quorell::test {

// Writes a small PNG at path and pastes it into field as a file URL, as a
// person pasting a copied file does; false when the file cannot be written.
inline bool pasteImageFile(QWidget &field, const QString &path)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path))
        return false;
    auto *pasted = new QMimeData;
    pasted->setUrls({QUrl::fromLocalFile(path)});
    QGuiApplication::clipboard()->setMimeData(pasted);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    return true;
}

} // namespace quorell::test
