// The skill-learning tool over a scripted import: its two refusals, the
// texts of every outcome, and what the import is asked.

#include "localagent/dispatch/LearnLocalSkillTool.h"

#include "tests/localagent/ToolResultRecorder.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::learnlocalskilltooltest {
namespace {

using test::jsonObject;

QJsonObject errorResult(const QString &message)
{
    return {{u"status"_s, u"error"_s}, {u"error"_s, message}};
}
QJsonObject successResult(const QString &message)
{
    return {{u"status"_s, u"success"_s}, {u"message"_s, message}};
}

const QString folder = u"https://github.com/acme/skills/tree/main/writing"_s;

class LearnLocalSkillToolTest : public ::testing::Test
{
protected:
    QJsonObject learn(QJsonObject arguments, std::optional<QString> userId = u"user-1"_s)
    {
        RepositorySkillImport import = [this](QString url, std::optional<QString> roleId, QString owner,
                                           CancellationToken) -> QCoro::Task<qint64> {
            imports.append({url, roleId, owner});
            return answer(saved, fails);
        };
        return test::runTask(runLearnLocalSkill(std::move(arguments), std::move(userId), std::move(import)));
    }

    QJsonObject withUrl(QJsonObject arguments = {}) const
    {
        arguments.insert(u"url"_s, folder);
        return arguments;
    }

    struct Import
    {
        QString url;
        std::optional<QString> roleId;
        QString owner;
    };
    QList<Import> imports;
    qint64 saved = 3;
    bool fails = false;

private:
    static QCoro::Task<qint64> answer(qint64 count, bool failure)
    {
        if (failure)
            throw test::SampleError();
        co_return count;
    }
};

TEST_F(LearnLocalSkillToolTest, NeedsAUrlBeforeTheRequestingAccount)
{
    const QJsonObject needsUrl = errorResult(u"agent.learn_local_skill requires url"_s);
    EXPECT_EQ(learn({}, std::nullopt), needsUrl);
    EXPECT_EQ(learn({{u"url"_s, u""_s}}), needsUrl);
    EXPECT_EQ(learn({{u"url"_s, 7}}), needsUrl);
    EXPECT_EQ(learn(withUrl(), std::nullopt),
        errorResult(u"agent.learn_local_skill requires the requesting account"_s));
    EXPECT_TRUE(imports.isEmpty());
}

TEST_F(LearnLocalSkillToolTest, SavesForTheRoleOrForAll)
{
    EXPECT_EQ(learn(withUrl({{u"role_id"_s, u"role-9"_s}})),
        successResult(u"Saved 3 skill(s) from "_s + folder + u" for role role-9."_s));
    EXPECT_EQ(learn(withUrl()), successResult(u"Saved 3 skill(s) from "_s + folder + u" globally."_s));
    // A role that is no text is no role.
    EXPECT_EQ(learn(withUrl({{u"role_id"_s, 9}})),
        successResult(u"Saved 3 skill(s) from "_s + folder + u" globally."_s));
    ASSERT_EQ(imports.size(), 3);
    EXPECT_EQ(imports.at(0).roleId, std::optional<QString>(u"role-9"_s));
    EXPECT_EQ(imports.at(1).roleId, std::nullopt);
    EXPECT_EQ(imports.at(2).roleId, std::nullopt);
    EXPECT_EQ(imports.at(0).url, folder);
    EXPECT_EQ(imports.at(0).owner, u"user-1"_s);
}

TEST_F(LearnLocalSkillToolTest, AnEmptyUserIdStillCountsAsTheRequestingAccount)
{
    EXPECT_EQ(learn(withUrl(), u""_s), successResult(u"Saved 3 skill(s) from "_s + folder + u" globally."_s));
    EXPECT_EQ(imports.first().owner, u""_s);
}

TEST_F(LearnLocalSkillToolTest, NothingSavedAndFailuresAreErrors)
{
    saved = 0;
    EXPECT_EQ(learn(withUrl()), errorResult(u"No skills were saved from "_s + folder + u"."_s));
    fails = true;
    EXPECT_EQ(learn(withUrl()), errorResult(u"Failed to learn skill: "_s + test::SampleError().message()));
}

} // namespace
} // namespace quorell::learnlocalskilltooltest
