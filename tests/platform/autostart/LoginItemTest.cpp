// The login item as an autostart entry in a temporary XDG_CONFIG_HOME.

#include "platform/autostart/LoginItem.h"

#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::loginitemtest {
namespace {

// A file that can't be opened gives a null string, so the checks on the text fail instead of the
// helper.
QString loginItemFileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LoginItemTest, RegisteringWritesTheEntryAndUnregisteringRemovesIt)
{
    QTemporaryDir config;
    test::ScopedEnvironment environment;
    // Has to come before live(), whose entry path is expected under this folder.
    environment.set("XDG_CONFIG_HOME", config.path().toUtf8());
    XdgAutostartLoginItem item = XdgAutostartLoginItem::live();
    const QString entry = config.filePath(u"autostart/quorell.desktop"_s);
    ASSERT_EQ(item.entryPath(), entry);

    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    const QString text = loginItemFileText(entry);
    EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\n"_s));
    // The newline in front ties the match to the start of a line, so a longer key ending in "Type"
    // would not pass.
    EXPECT_TRUE(text.contains(u"\nType=Application\n"_s));

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    // Nothing to remove is no failure.
    EXPECT_TRUE(item.unregisterItem());
}

TEST(LoginItemTest, ARelativeConfigHomeIsIgnored)
{
    test::ScopedEnvironment environment;
    // The XDG base directory rules call a relative path invalid, so the default ~/.config is
    // expected instead.
    environment.set("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(XdgAutostartLoginItem::live().entryPath(), QDir::home().filePath(u".config/autostart/quorell.desktop"_s));
}

TEST(LoginItemTest, StatusReadsAnEntryTheDesktopTurnedOffAsNotRegistered)
{
    QTemporaryDir config;
    // The first argument is the autostart folder itself: the entry lies directly in config, which
    // exists already, so the test can write it without making a folder.
    XdgAutostartLoginItem item(config.path(), u"/usr/bin/quorell"_s);
    // Either line alone has to turn the entry off. WriteOnly truncates the file, so the second
    // pass no longer holds the first pass's line.
    for (const QString &off : {u"Hidden=true"_s, u"X-GNOME-Autostart-enabled=false"_s}) {
        QFile file(item.entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((u"[Desktop Entry]\nType=Application\n"_s + off + u"\n"_s).toUtf8());
        file.close();
        EXPECT_EQ(item.status(), LoginItemStatus::notRegistered) << off.toStdString();
    }
}

TEST(LoginItemTest, FailuresAreReported)
{
    QTemporaryDir config;
    // The autostart folder's place is taken by a file.
    QFile blocker(config.filePath(u"autostart"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With a regular file where the folder should be, no entry can be written below it, whatever
    // rights the test runs with.
    XdgAutostartLoginItem blocked(blocker.fileName(), u"/usr/bin/quorell"_s);
    EXPECT_FALSE(blocked.registerItem());
    EXPECT_EQ(blocked.status(), LoginItemStatus::notRegistered);

    // Without a program there is nothing to start, which is told apart from a mere missing entry:
    // notFound, not notRegistered.
    XdgAutostartLoginItem unknown(config.filePath(u"elsewhere"_s), QString());
    EXPECT_EQ(unknown.status(), LoginItemStatus::notFound);
    EXPECT_FALSE(unknown.registerItem());
}

TEST(LoginItemTest, TheExecLineQuotesTheProgram)
{
    const struct
    {
        QString program;
        QString exec;
    } cases[] = {
        {u"/usr/bin/quorell"_s, uR"(Exec="/usr/bin/quorell")"_s},
        {u"/opt/My Apps/quorell"_s, uR"(Exec="/opt/My Apps/quorell")"_s},
        // Reserved inside quotes, then a string value's backslash, then a field code.
        {uR"(/tmp/a"b$c`d\e)"_s, uR"(Exec="/tmp/a\\"b\\$c\\`d\\\\e")"_s},
        {u"/tmp/100%/quorell"_s, uR"(Exec="/tmp/100%%/quorell")"_s},
    };
    for (const auto &c : cases) {
        // Split into lines so that contains compares the whole Exec line, not a part of it.
        const QStringList lines = autostartEntryText(c.program).split(u'\n');
        EXPECT_TRUE(lines.contains(c.exec))
            << c.program.toStdString() << " gave " << autostartEntryText(c.program).toStdString();
    }
}

} // namespace
} // namespace quorell::loginitemtest
