#include "ui/design/BundledFonts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>

#include <gtest/gtest.h>

namespace quorell {
namespace {

const QString dejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A resource folder holding copies of a real font under the bundled names.
class BundledFontsTest : public ::testing::Test
{
protected:
    void place(const QString &relativePath)
    {
        const QString path = QDir(folder.path()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(QFile::copy(dejaVuSans, path)) << relativePath.toStdString();
    }
    QString at(const QString &relativePath) const { return QDir(folder.path()).filePath(relativePath); }

    QTemporaryDir folder;
};

TEST_F(BundledFontsTest, looksInTheFontsFolderFirstThenAtTheTop)
{
    if (!QFile::exists(dejaVuSans))
        GTEST_SKIP() << "no DejaVu Sans to copy";
    EXPECT_EQ(bundledFontFiles(folder.path()), QStringList());
    EXPECT_EQ(bundledFontFiles(QString()), QStringList());

    // With no "Fonts" folder, both at the top are found.
    place(QStringLiteral("OpenDyslexic3-Regular.ttf"));
    place(QStringLiteral("OpenDyslexic3-Bold.ttf"));
    place(QStringLiteral("OpenDyslexic3-Italic.ttf"));
    EXPECT_EQ(bundledFontFiles(folder.path()),
        QStringList({at(QStringLiteral("OpenDyslexic3-Regular.ttf")), at(QStringLiteral("OpenDyslexic3-Bold.ttf"))}));

    // Each file on its own: the subfolder wins where it has it.
    place(QStringLiteral("Fonts/OpenDyslexic3-Bold.ttf"));
    EXPECT_EQ(bundledFontFiles(folder.path()),
        QStringList(
            {at(QStringLiteral("OpenDyslexic3-Regular.ttf")), at(QStringLiteral("Fonts/OpenDyslexic3-Bold.ttf"))}));
    // A folder under a file's name is no file.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Fonts/OpenDyslexic3-Regular.ttf")));
    EXPECT_EQ(bundledFontFiles(folder.path()).first(), at(QStringLiteral("OpenDyslexic3-Regular.ttf")));
}

TEST_F(BundledFontsTest, registersOnceAndDropsFailures)
{
    if (!QFile::exists(dejaVuSans))
        GTEST_SKIP() << "no DejaVu Sans to copy";
    place(QStringLiteral("Fonts/OpenDyslexic3-Regular.ttf"));
    place(QStringLiteral("Fonts/OpenDyslexic3-Bold.ttf"));
    // A Regular that is no font fails; the Bold is still tried.
    QFile broken(at(QStringLiteral("Fonts/OpenDyslexic3-Regular.ttf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a font");
    broken.close();

    QList<int> fontIds;
    BundledFontRegistration registration(
        [&fontIds](const QString &file) { fontIds.append(QFontDatabase::addApplicationFont(file)); });
    registration.run(folder.path());
    ASSERT_EQ(fontIds.size(), 2);
    EXPECT_EQ(fontIds[0], -1);
    ASSERT_NE(fontIds[1], -1);
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(fontIds[1]).contains(QStringLiteral("DejaVu Sans")));

    registration.run(folder.path());
    EXPECT_EQ(fontIds.size(), 2);
    QFontDatabase::removeApplicationFont(fontIds[1]);
}

} // namespace
} // namespace quorell
