// Pictures are decoded on workers of their own, a few at a time: they go on
// while every shared worker is busy, and never take those workers.

#include "services/imaging/ImageDecodingPool.h"

#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "tests/support/Async.h"
#include "tests/support/EncodedImage.h"

#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

// Every worker of the shared pool waits until this goes. The workers share
// the semaphores with it, so one that wakes, or starts, only after it went
// still finds them.
class SharedWorkersHeld
{
public:
    SharedWorkersHeld()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i) {
            QThreadPool::globalInstance()->start([gate = m_gate] {
                gate->started.release();
                gate->release.acquire();
            });
        }
        EXPECT_TRUE(m_gate->started.tryAcquire(m_count, 5000)) << "the shared workers did not all start";
    }
    ~SharedWorkersHeld() { m_gate->release.release(m_count); }

private:
    struct Gate
    {
        QSemaphore started;
        QSemaphore release;
    };
    int m_count;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace

TEST(ImageDecodingPool, ThumbnailsAreDrawnWhileEverySharedWorkerIsBusy)
{
    EXPECT_EQ(imageDecodingPool().maxThreadCount(), kImageDecodingThreads);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    file.write(test::encodedImage(picture, "PNG"));
    file.close();

    const SharedWorkersHeld held;
    InProcessAssetThumbnailGenerator generator;
    const std::optional<QImage> thumbnail = test::runTask(generator.thumbnail(path, 10));
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(10, 5));
}
