// The helper's "helper.json" in a temporary folder: which files give an
// endpoint (and a pid), which files the helper of this user cannot have
// written, and that a development slot build reads none.

#include "localagent/claude/ClaudeHelperFile.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::claudehelperfiletest {
namespace {

using Endpoint = ClaudeHelperClient::Endpoint;

// Each test gets a folder of its own, removed with the fixture. A test puts something at path(),
// and endpoint() reads that same place.
class ClaudeHelperFileTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(u"helper.json"_s); }

    // As the helper writes it: the user's own file, 0600.
    void write(const QByteArray &content, const QString &at = {})
    {
        QFile file(at.isEmpty() ? path() : at);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Set before the content is written and needed whatever the umask: with the common 022 the
        // file would be 0644, which the reader ignores as readable by others. The content is
        // flushed when the file closes at the end of the function.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        file.write(content);
    }

    std::optional<Endpoint> endpoint(std::optional<int> devSlot = std::nullopt) const
    {
        // helperFileEndpoint() returns a callable, and the trailing call reads the file at once.
        return ClaudeHelperFile::helperFileEndpoint({.containerFolder = folder.path(), .devSlot = devSlot})();
    }

    QTemporaryDir folder;
};

struct FileCase
{
    QByteArray content;
    std::optional<Endpoint> expected;
};

TEST_F(ClaudeHelperFileTest, EndpointNeedsAPortInRangeAndASecret)
{
    // Ports 1 and 65535 are accepted, their neighbours 0 and 65536 are not. Types are strict:
    // "8080" and 80.5 give no endpoint. A missing pid and unknown keys do no harm here, and text
    // that is not JSON gives nullopt instead of an exception.
    const QList<FileCase> cases{
        {R"({"port":1,"secret":"s","pid":7,"other":true})", Endpoint{1, u"s"_s}},
        {R"({"port":65535,"secret":"s"})", Endpoint{65535, u"s"_s}},
        {R"({"port":0,"secret":"s"})", std::nullopt},
        {R"({"port":65536,"secret":"s"})", std::nullopt},
        {R"({"port":"8080","secret":"s"})", std::nullopt},
        {R"({"port":80.5,"secret":"s"})", std::nullopt},
        {R"({"port":8080,"secret":""})", std::nullopt},
        {R"({"port":8080})", std::nullopt},
        {R"({"port":8080,"secret":7})", std::nullopt},
        {R"([8080,"s"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.content.constData());
        write(c.content);
        EXPECT_EQ(endpoint(), c.expected);
    }
}

TEST_F(ClaudeHelperFileTest, IsReadAtEveryCallAndNeverInADevelopmentSlotBuild)
{
    EXPECT_EQ(endpoint(), std::nullopt);
    write(R"({"port":4100,"secret":"a"})");
    EXPECT_EQ(endpoint(), (Endpoint{4100, u"a"_s}));
    // The same file gave an endpoint one line above, so the slot alone accounts for the nullopt.
    EXPECT_EQ(endpoint(3), std::nullopt);
    write(R"({"port":4200,"secret":"b"})");
    EXPECT_EQ(endpoint(), (Endpoint{4200, u"b"_s}));
}

TEST_F(ClaudeHelperFileTest, AFileFarLargerThanTheHelpersIsNotRead)
{
    // The JSON is valid and has a port and a secret, so only its size, with 71680 bytes of
    // padding, can be the reason for the refusal.
    write(R"({"port":4100,"secret":"a","padding":")" + QByteArray(70 * 1024, 'x') + R"("})");
    EXPECT_EQ(endpoint(), std::nullopt);
}

TEST_F(ClaudeHelperFileTest, EndpointAndPidNeedAnIntegerPidBesideAValidEndpoint)
{
    using ClaudeHelperFile::EndpointAndPid;
    const ClaudeHelperFile::Location location{.containerFolder = folder.path()};
    write(R"({"port":4100,"secret":"a","pid":4242})");
    EXPECT_EQ(ClaudeHelperFile::helperFileEndpointAndPid(location), (EndpointAndPid{Endpoint{4100, u"a"_s}, 4242}));
    // Slot 0 is a slot too: what counts is that a value is set, not that it differs from zero.
    EXPECT_EQ(ClaudeHelperFile::helperFileEndpointAndPid({.containerFolder = folder.path(), .devSlot = 0}),
        std::nullopt);
    // The first three lack an integer pid. The last has one, but port 0 makes its endpoint
    // invalid, and a pid alone is not returned.
    for (const QByteArray content : {R"({"port":4100,"secret":"a"})", R"({"port":4100,"secret":"a","pid":"4242"})",
             R"({"port":4100,"secret":"a","pid":42.5})", R"({"port":0,"secret":"a","pid":4242})"}) {
        SCOPED_TRACE(content.constData());
        write(content);
        EXPECT_EQ(ClaudeHelperFile::helperFileEndpointAndPid(location), std::nullopt);
    }
}

struct PlantedCase
{
    const char *name;
    // Puts something at the file's place that is not the helper's own file.
    std::function<void()> plant;
};

TEST_F(ClaudeHelperFileTest, AFileThisUsersHelperCannotHaveWrittenIsIgnored)
{
    // The content is valid, so a refusal comes from the mode or the kind of the file that holds
    // it.
    const QByteArray valid = R"({"port":4100,"secret":"a","pid":7})";
    const QList<PlantedCase> cases{
        {"readable by others",
            [&] {
                write(valid);
                ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0604), 0);
            }},
        {"writable by the group",
            [&] {
                write(valid);
                ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0620), 0);
            }},
        {"a link to the user's own file",
            [&] {
                // The target is a 0600 file of this user with valid content, so it is the link
                // itself that gets refused.
                const QString target = folder.filePath(u"elsewhere.json"_s);
                write(valid, target);
                ASSERT_TRUE(QFile::link(target, path()));
            }},
        {"a folder", [&] { ASSERT_TRUE(QDir(folder.path()).mkdir(u"helper.json"_s)); }},
        // Nobody ever writes into it: a read that waited would hang the test.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0); }},
    };
    for (const PlantedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row planted: this call removes a folder, the next one a file, a
        // FIFO or the link itself, not its target.
        QDir(path()).removeRecursively();
        QFile::remove(path());
        c.plant();
        EXPECT_EQ(endpoint(), std::nullopt);
        EXPECT_EQ(ClaudeHelperFile::helperFileEndpointAndPid({.containerFolder = folder.path()}), std::nullopt);
    }
}

TEST_F(ClaudeHelperFileTest, AnotherUsersFileIsIgnored)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    write(R"({"port":4100,"secret":"a","pid":7})");
    // Shows that the file is good before it changes owner. Root can still open it afterwards, so
    // the nullopt below comes from the owner and not from a failed open.
    ASSERT_EQ(endpoint(), (Endpoint{4100, u"a"_s}));
    ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    EXPECT_EQ(endpoint(), std::nullopt);
}

} // namespace
} // namespace quorell::claudehelperfiletest
