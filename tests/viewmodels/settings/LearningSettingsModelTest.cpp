#include "viewmodels/settings/LearningSettingsModel.h"

#include "services/account/BackendUser.h"
#include "services/learning/CloudSyncError.h"
#include "services/learning/LearningPersistenceController.h"
#include "services/learning/LearningRecords.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;

namespace {

AgentSkill learningSkill(const QString &id, const QString &owner, const QString &title, bool enabled = false)
{
    AgentSkill skill;
    skill.id = id;
    skill.ownerId = owner;
    skill.title = title;
    skill.isEnabled = enabled;
    skill.sourceURI = QStringLiteral("file:///skills/") + id + QStringLiteral(".md");
    return skill;
}

class LearningSettingsModelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<LearningPersistenceController>(
            LearningPersistenceController::Dependencies{.defaults = defaults,
                .storeFile = LearningPersistenceController::defaultStoreFile(folder.path())});
        ASSERT_TRUE(test::runTask(store->save([](LearningRecords &records) {
            records.agentSkills = {learningSkill(QStringLiteral("s1"), QStringLiteral("u1"), QStringLiteral("Writing")),
                learningSkill(QStringLiteral("s2"), QStringLiteral("u2"), QStringLiteral("Other's")),
                learningSkill(QStringLiteral("s3"), QStringLiteral("u1"), QStringLiteral("Answering"), true),
                learningSkill(QStringLiteral("s4"), QStringLiteral("u1"), QString()),
                learningSkill(QStringLiteral("s5"), QStringLiteral("NONE"), QStringLiteral("Nobody's"))};
        })));
    }

    std::unique_ptr<LearningSettingsModel> makeModel(std::optional<QString> owner)
    {
        if (owner)
            person.set(learningUser(*owner));
        return std::make_unique<LearningSettingsModel>(LearningSettingsModel::Dependencies{
            .store = *store,
            .defaults = defaults,
            .owner = person,
            .keyVerified = [this] { return verified; },
            .importSkillFile = [this](QString text, QUrl file) -> QCoro::Task<void> {
                imported.append(file.fileName() + u':' + text);
                co_return;
            },
            .setCloudSyncEnabled = [this](bool enabled) -> QCoro::Task<void> {
                syncAsked.append(enabled);
                if (enabled && !cloudAvailable)
                    throw CloudSyncError();
                co_return;
            },
        });
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    static User learningUser(const QString &id)
    {
        User user;
        user.id = id;
        return user;
    }

    QTemporaryDir folder;
    BackendUser person;
    test::FakeUserDefaults defaults;
    std::unique_ptr<LearningPersistenceController> store;
    bool verified = true;
    bool cloudAvailable = false;
    QStringList imported;
    QList<bool> syncAsked;
};

QStringList learningTitles(const LearningSettingsModel &model)
{
    QStringList titles;
    for (const LearningSettingsModel::SkillRow &row : model.skills())
        titles.append(row.title + (row.isEnabled ? QStringLiteral(" (on)") : QString()));
    return titles;
}

TEST_F(LearningSettingsModelTest, TheListIsTheOwnersSkillsByTitleAndFollowsTheStore)
{
    const auto model = makeModel(QStringLiteral("u1"));
    EXPECT_EQ(learningTitles(*model),
        (QStringList{QStringLiteral("Answering (on)"), QStringLiteral("Unknown Skill"), QStringLiteral("Writing")}));
    EXPECT_EQ(model->deleteTitle(QStringLiteral("s1")), QStringLiteral("Delete Writing?"));
    EXPECT_EQ(model->deleteTitle(QStringLiteral("s4")), QStringLiteral("Delete this skill?"));

    model->setSkillEnabled(QStringLiteral("s1"), true);
    ASSERT_TRUE(test::pumpUntil([&] { return learningTitles(*model).contains(QStringLiteral("Writing (on)")); }));
    model->deleteSkill(QStringLiteral("s3"));
    ASSERT_TRUE(test::pumpUntil([&] { return model->skills().size() == 2; }));
    EXPECT_EQ(store->records().agentSkills.size(), 4) << "another owner's records stay";
}

TEST_F(LearningSettingsModelTest, ThePersonsSkillsShowOnceTheirRecordArrives)
{
    const auto model = makeModel(std::nullopt);
    EXPECT_EQ(learningTitles(*model), QStringList{QStringLiteral("Nobody's")})
        << "without an owner only the literal NONE matches";
    person.set(learningUser(QStringLiteral("u1")));
    EXPECT_EQ(learningTitles(*model),
        (QStringList{QStringLiteral("Answering (on)"), QStringLiteral("Unknown Skill"), QStringLiteral("Writing")}));
    person.set(std::nullopt);
    EXPECT_EQ(learningTitles(*model), QStringList{QStringLiteral("Nobody's")});
}

TEST_F(LearningSettingsModelTest, SkillsCanBeAddedOnlyWithAVerifiedKeyAndAnImportErrorShowsFirst)
{
    verified = false;
    const auto model = makeModel(QStringLiteral("u1"));
    EXPECT_FALSE(model->canAddSkills());
    EXPECT_EQ(model->addFooter(), QStringLiteral("Skills can be added once your encryption key is checked."));
    model->fileChosen(std::nullopt, true);
    EXPECT_EQ(model->addFooter(), QStringLiteral("That file couldn't be read as text."));
    verified = true;
    model->keyStatusChanged();
    EXPECT_TRUE(model->canAddSkills());
    model->fileChosen(std::nullopt, false);
    EXPECT_EQ(model->addFooter(), std::nullopt) << "a new answer of the chooser clears the error";
}

TEST_F(LearningSettingsModelTest, AChosenFileIsReadAsUtf8TextBeforeItIsStored)
{
    const auto model = makeModel(QStringLiteral("u1"));
    const struct
    {
        const char *name;
        std::optional<QString> path;
        std::optional<QString> error;
    } cases[] = {
        {"a missing file", folder.filePath(QStringLiteral("gone.md")),
            QStringLiteral("Quorell couldn't open that file.")},
        {"not UTF-8", writeFile(QStringLiteral("latin.md"), QByteArray("caf\xe9", 4)),
            QStringLiteral("That file couldn't be read as text.")},
        {"text", writeFile(QStringLiteral("notes.md"), QByteArray("\xef\xbb\xbf# Notes\n")), std::nullopt},
    };
    for (const auto &c : cases) {
        model->fileChosen(c.path, false);
        EXPECT_EQ(model->importError(), c.error) << c.name;
    }
    EXPECT_EQ(imported, QStringList{QStringLiteral("notes.md:# Notes\n")}) << "only the text file, without its BOM";
}

TEST_F(LearningSettingsModelTest, SyncWithoutACloudAccountAlertsAndEndsOff)
{
    const auto model = makeModel(QStringLiteral("u1"));
    EXPECT_FALSE(model->syncEnabled());
    model->setSyncEnabled(true);
    ASSERT_TRUE(test::pumpUntil([&] { return model->syncAlert().has_value(); }));
    EXPECT_EQ(model->syncAlert(), QStringLiteral("Sync across devices isn't available on this computer."));
    EXPECT_FALSE(model->syncEnabled());
    EXPECT_EQ(defaults.boolean(LearningSettingsModel::syncEnabledKey()), false);
    model->dismissSyncAlert();
    EXPECT_FALSE(model->syncAlert());

    cloudAvailable = true;
    model->setSyncEnabled(true);
    ASSERT_TRUE(test::pumpUntil([&] { return model->syncEnabled(); }));
    EXPECT_EQ(defaults.boolean(QStringLiteral("quorell_icloud_sync_enabled")), true);
    model->setSyncEnabled(false);
    EXPECT_FALSE(model->syncEnabled()) << "off at once";
    EXPECT_EQ(defaults.boolean(LearningSettingsModel::syncEnabledKey()), false);
    EXPECT_EQ(syncAsked, (QList<bool>{true, true, false}));
}

} // namespace
