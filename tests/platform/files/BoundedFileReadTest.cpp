// Reading files whose size is not ours to choose: up to the bound and no
// further, regular files only, never waiting on a FIFO, links as asked.

#include "platform/files/BoundedFileRead.h"

#include "platform/files/ProtectedFileError.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorell;

namespace {

class BoundedFileReadTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The bytes, or the refusal's sentence.
    static std::pair<std::optional<QByteArray>, QString> outcome(const QString &path, qint64 maxBytes, FinalLink link)
    {
        try {
            return {readBoundedFile(path, maxBytes, link), QString()};
        } catch (const ProtectedFileError &error) {
            EXPECT_EQ(error.kind(), ProtectedFileError::Kind::readFailed);
            return {std::nullopt, error.message()};
        }
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(BoundedFileReadTest, ReadsRegularFilesUpToTheBoundAndRefusesTheRest)
{
    const QString eight = write(QStringLiteral("eight.bin"), QByteArrayLiteral("12345678"));
    const QString empty = write(QStringLiteral("empty.bin"), QByteArray());
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(eight).constData(),
                  QFile::encodeName(folder.filePath(QStringLiteral("link.bin"))).constData()),
        0);

    struct Case
    {
        const char *name;
        qint64 maxBytes;
        FinalLink link;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"eight.bin", 8, FinalLink::refused, QByteArrayLiteral("12345678")},
        {"eight.bin", 7, FinalLink::refused, std::nullopt},
        {"empty.bin", 0, FinalLink::refused, QByteArray()},
        {"link.bin", 8, FinalLink::followed, QByteArrayLiteral("12345678")},
        {"link.bin", 8, FinalLink::refused, std::nullopt},
        // Opened without waiting for a writer, then refused as no file.
        {"pipe", 8, FinalLink::followed, std::nullopt},
        {".", 8, FinalLink::followed, std::nullopt},
        {"missing.bin", 8, FinalLink::followed, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [bytes, refusal] = outcome(folder.filePath(QString::fromLatin1(c.name)), c.maxBytes, c.link);
        EXPECT_EQ(bytes, c.bytes);
        // The sentence names the file, never its folders.
        EXPECT_FALSE(refusal.contains(folder.path())) << refusal.toStdString();
    }
    EXPECT_TRUE(outcome(eight, 7, FinalLink::refused).second.contains(QStringLiteral("\u201Ceight.bin\u201D")));
    EXPECT_TRUE(outcome(eight, 7, FinalLink::refused).second.contains(QStringLiteral("larger than")));
}

// A file's said size is not trusted: one that claims none and holds more
// (as /proc files do), or that grows while read, is still held to the bound.
TEST_F(BoundedFileReadTest, TheBoundHoldsWhateverTheFileSaysItsSizeIs)
{
    const QString grown = write(QStringLiteral("grown.bin"), QByteArray(3 << 20, 'x'));
    EXPECT_EQ(outcome(grown, (3 << 20) - 1, FinalLink::refused).first, std::nullopt);
    EXPECT_EQ(outcome(grown, 3 << 20, FinalLink::refused).first->size(), 3 << 20);

    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.exists())
        GTEST_SKIP() << "no /proc here";
    EXPECT_EQ(QFileInfo(status).size(), 0);
    EXPECT_EQ(outcome(status.fileName(), 4, FinalLink::followed).first, std::nullopt);
    const std::optional<QByteArray> whole = outcome(status.fileName(), 1 << 20, FinalLink::followed).first;
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->startsWith("Name:"));
}
