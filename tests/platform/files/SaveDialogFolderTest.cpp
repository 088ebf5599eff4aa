// Where a save dialog opens, over a temporary home and XDG_CONFIG_HOME.

#include "platform/files/SaveDialogFolder.h"

#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::savedialogfoldertest {
namespace {

struct SaveFolderCase
{
    const char *name;
    // Made inside the home before asking; a name ending in "/" is a folder.
    QStringList made;
    // The Downloads line of user-dirs.dirs, none for no file.
    QString userDirsLine;
    // Relative to the home; "" is the home itself.
    QString expected;
};

TEST(SaveDialogFolder, TheDownloadsFolderWhenThereIsOneElseTheHome)
{
    const QList<SaveFolderCase> cases{
        {"no Downloads folder", {}, {}, u""_s},
        {"the usual Downloads folder", {u"Downloads/"_s}, {}, u"Downloads"_s},
        {"a Downloads that is a file", {u"Downloads"_s}, {}, u""_s},
        {"the folder the desktop names", {u"Downloads/"_s, u"Fetched/"_s}, u"XDG_DOWNLOAD_DIR=\"$HOME/Fetched\""_s,
            u"Fetched"_s},
        {"a named folder that is gone", {}, u"XDG_DOWNLOAD_DIR=\"$HOME/Gone\""_s, u""_s},
    };
    for (const SaveFolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        ASSERT_TRUE(home.isValid() && elsewhere.isValid());
        test::ScopedEnvironment environment;
        environment.set("HOME", home.path().toUtf8());
        environment.set("XDG_CONFIG_HOME", home.filePath(u".config"_s).toUtf8());
        for (const QString &made : c.made) {
            if (made.endsWith(u'/')) {
                ASSERT_TRUE(QDir(home.path()).mkpath(made));
            } else {
                QFile file(home.filePath(made));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        if (!c.userDirsLine.isEmpty()) {
            ASSERT_TRUE(QDir(home.path()).mkpath(u".config"_s));
            QFile dirs(home.filePath(u".config/user-dirs.dirs"_s));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write((c.userDirsLine + u'\n').toUtf8());
        }
        // Whatever folder the process works in, it is never the answer.
        const QString working = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
        const QString folder = saveDialogFolder();
        QDir::setCurrent(working);
        EXPECT_EQ(QDir(folder).canonicalPath(), QDir(home.filePath(c.expected)).canonicalPath());
    }
}

} // namespace
} // namespace quorell::savedialogfoldertest
