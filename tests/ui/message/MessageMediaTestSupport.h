#pragma once

#include "services/chat/ChatFiles.h"
#include "tests/services/ClientServicesFixture.h"
#include "tools/fakebackend/ChatFileRoutes.h"
#include "tools/fakebackend/Gate.h"
#include "ui/message/MessageMedia.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <memory>

namespace quorell::test {

// A picture of the given size, its top-left quarter red and the rest blue,
// so that a turned copy shows where its top went.
inline QImage markedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

// Encoded bytes; a JPEG may carry an orientation tag.
inline QByteArray encodedPicture(const QImage &image, const char *format,
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(orientation);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return buffer.data();
}

// The client against the fake backend serving chat files, a sign-in epoch the
// test moves, a private temporary folder, and empty display caches.
class MessageMediaFixture : public ClientServicesFixture
{
protected:
    void SetUp() override
    {
        ClientServicesFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    void serve(QHash<QString, fake::ChatFile> files) { fake::serveChatFiles(backend, std::move(files)); }

    MessageMedia services() { return services(caches); }
    // The same services over caches of another root.
    MessageMedia services(MessageMediaCaches &into)
    {
        return MessageMedia{.services =
                                MessageMediaServices{
                                    .chatFileBytes = chatFileBytesThrough(chatFiles()),
                                    .signInEpoch =
                                        [this] {
                                            ++epochReads;
                                            return epoch;
                                        },
                                    .temporaryFolder = folder.path(),
                                    .chatFileDownload = previewDownloadThrough(downloader()),
                                },
            .caches = into};
    }

    int downloads() const
    {
        int count = 0;
        for (const fake::Request &request : backend.requests())
            count += request.path().endsWith("/download") ? 1 : 0;
        return count;
    }

    // Made on first use, over the fixture's client.
    ChatFiles &chatFiles()
    {
        if (!m_chatFiles)
            m_chatFiles = std::make_unique<ChatFiles>(*client);
        return *m_chatFiles;
    }

    // Made on first use, into the fixture's folder.
    APIDownloader &downloader()
    {
        if (!m_downloader)
            m_downloader = downloaderInto(folder.path());
        return *m_downloader;
    }

    quint64 epoch = 1;
    // A load reads the epoch when it starts and again before it keeps a result.
    int epochReads = 0;
    QTemporaryDir folder;
    MessageMediaCaches caches;

private:
    std::unique_ptr<ChatFiles> m_chatFiles;
    std::unique_ptr<APIDownloader> m_downloader;
};

} // namespace quorell::test
