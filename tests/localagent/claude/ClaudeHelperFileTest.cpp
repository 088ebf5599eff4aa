// The helper's "helper.json" in a temporary folder: which files give an
// endpoint, and that a development slot build reads none.

#include "localagent/claude/ClaudeHelperFile.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::claudehelperfiletest {
namespace {

using Endpoint = ClaudeHelperClient::Endpoint;

class ClaudeHelperFileTest : public ::testing::Test
{
protected:
    void write(const QByteArray &content)
    {
        QFile file(folder.filePath(u"helper.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    std::optional<Endpoint> endpoint(std::optional<int> devSlot = std::nullopt) const
    {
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
    EXPECT_EQ(endpoint(3), std::nullopt);
    write(R"({"port":4200,"secret":"b"})");
    EXPECT_EQ(endpoint(), (Endpoint{4200, u"b"_s}));
}

TEST_F(ClaudeHelperFileTest, AFileFarLargerThanTheHelpersIsNotRead)
{
    write(R"({"port":4100,"secret":"a","padding":")" + QByteArray(70 * 1024, 'x') + R"("})");
    EXPECT_EQ(endpoint(), std::nullopt);
}

} // namespace
} // namespace quorell::claudehelperfiletest
