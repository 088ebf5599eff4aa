// Skills imported from a repository folder served by the fake backend, sealed
// under a real account key, stored in a learning store in a temporary folder.

#include "services/skills/SkillSyncManager.h"

#include "base/async/SharedCompletion.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "services/encryption/EncryptionService.h"
#include "services/learning/LearningPersistenceController.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

using SkillImportCode = net::TransportError::Code;

// The name in the front matter becomes the title of this skill. The notes have no front matter and
// are titled after their file name.
const QString skillFileText = u"---\nname: PDF Tools\n---\nRead PDFs with care.\n"_s;
const QString notesText = u"Keep notes short.\n"_s;

// A cipher whose sealing waits for the test, then seals as "sealed:" + text.
class HeldSkillCipher final : public SkillContentCipher
{
public:
    QCoro::Task<QString> seal(QString text) override
    {
        // Takes its own copy before waiting. A test can then give `release` a fresh completion for
        // the next import without disturbing a seal that began with the old one.
        const SharedCompletion<> released = release;
        co_await released.wait();
        co_return u"sealed:"_s + text;
    }
    QCoro::Task<QString> open(QString stored) override { co_return stored; }

    SharedCompletion<> release;
};

class SkillSyncManagerTest : public ::testing::Test
{
protected:
    SkillSyncManagerTest()
    {
        // The backend has to listen before source() asks for its address. EXPECT is used because
        // the ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(backend.listen());
        secrets.setSecret(EncryptionService::synchronizableService, encryption.keychainAccount(u"firebase-1"_s),
            QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    }

    // The API address is the fake backend itself, so files served there count as coming from the
    // API origin and no download hosts need naming.
    SkillRepositorySource source() const
    {
        return SkillRepositorySource{.apiBaseURL = backend.baseUrl(), .repositoryWebHost = u"code.example"_s};
    }

    // Without a cipher of its own a test gets the real encryption, which seals only while
    // `keyVerified` is true. Without a source it gets source().
    std::unique_ptr<SkillSyncManager> makeManager(std::unique_ptr<SkillContentCipher> cipher = {},
        std::optional<SkillRepositorySource> repositorySource = std::nullopt)
    {
        if (!cipher)
            cipher = std::make_unique<EncryptionServiceSkillCipher>(encryption, [this] { return keyVerified; });
        // The user is read through a callback, like the key's state above, so a test can sign out
        // or switch accounts after the manager is made, even in the middle of an import.
        return std::make_unique<SkillSyncManager>(SkillSyncManager::Dependencies{
            .persistence = store,
            .cipher = std::move(cipher),
            .userIdProvider = [this] { return signedInUser; },
            .session = transport,
            .source = repositorySource.value_or(source()),
            .clock = clock,
        });
    }

    QString downloadURL(const QString &path) const { return backend.baseUrl().toString() + path; }

    static QJsonObject listed(const QString &name, const QString &path, const QJsonValue &download)
    {
        return QJsonObject{{u"name"_s, name}, {u"path"_s, path}, {u"type"_s, u"file"_s}, {u"download_url"_s, download}};
    }

    // The folder "skills" of O/R on branch main, with a skill and a note.
    void serveSkillsFolder()
    {
        // The order matters to the tests: the skill comes first and the notes second, and an
        // import takes them in that order.
        backend.on("GET", "/repos/O/R/contents/skills")
            .always(fake::Reply::json(QJsonArray{
                listed(u"SKILL.md"_s, u"skills/pdf/SKILL.md"_s, downloadURL(u"/raw/pdf/SKILL.md"_s)),
                listed(u"notes.md"_s, u"skills/notes.md"_s, downloadURL(u"/raw/notes.md"_s)),
            }));
        backend.on("GET", "/raw/pdf/SKILL.md").always(fake::Reply::text(skillFileText.toUtf8()));
        backend.on("GET", "/raw/notes.md").always(fake::Reply::text(notesText.toUtf8()));
    }

    int importFolder(SkillSyncManager &manager, std::optional<QString> roleId = std::nullopt,
        std::optional<QString> expectedOwner = std::nullopt)
    {
        return test::runTask(manager.importRepositorySkills(u"https://code.example/O/R/tree/main/skills"_s,
            std::move(roleId), std::move(expectedOwner)));
    }

    // Turns the expected failure into its code. If the import succeeds, the test is marked failed
    // and `unknown` is returned; an exception of another type passes through to the test.
    static SkillImportCode importFailure(QCoro::Task<int> import)
    {
        try {
            test::runTask(std::move(import));
        } catch (const net::TransportError &error) {
            return error.code();
        }
        ADD_FAILURE() << "the import did not fail";
        return SkillImportCode::unknown;
    }

    QString opened(const QString &sealed) { return test::runTask(encryption.decryptString(sealed, {})); }

    // Looks a skill up by its source address, which here is the download address. The pointer
    // leads into the store's own list, so use it before the next save.
    const AgentSkill *storedSkill(const QString &sourceURI) const
    {
        for (const AgentSkill &skill : store.records().agentSkills) {
            if (skill.sourceURI == sourceURI)
                return &skill;
        }
        return nullptr;
    }

    fake::FakeBackend backend;
    net::HTTPTransport transport;
    test::FakeClock clock;
    test::FakeSecretStore secrets;
    EncryptionService encryption{{
        .secrets = secrets,
        .clock = clock,
        .currentFirebaseUserIdProvider = [] { return std::optional<QString>(u"firebase-1"_s); },
        .keyItemScopeProvider = [] { return std::optional<QString>(u"proj.production"_s); },
        .decryptionKeyLookupOverride = {},
    }};
    // Declared before the store, so the folder outlives the store that keeps its file there.
    QTemporaryDir folder;
    test::FakeUserDefaults defaults;
    LearningPersistenceController store{
        {.defaults = defaults, .storeFile = LearningPersistenceController::defaultStoreFile(folder.path())}};
    // Both values are read anew whenever the manager or cipher asks for them; changing them in a
    // test takes effect at once.
    std::optional<QString> signedInUser = u"user-1"_s;
    bool keyVerified = true;
};

TEST_F(SkillSyncManagerTest, eachMarkdownFileOfTheFolderIsStoredSealedForTheSignedInUser)
{
    // A second server on another port has another origin, so a download address pointing at it
    // must be passed over.
    fake::FakeBackend elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    // Only two of the ten entries can be stored. UPPER.MD and long.markdown do not end in a
    // lowercase .md, folder.md is a directory, one name is a number, and two addresses lie outside
    // the API origin. The missing and binary files are requested but cannot be used.
    backend.on("GET", "/repos/O/R/contents/skills")
        .always(fake::Reply::json(QJsonArray{
            listed(u"SKILL.md"_s, u"skills/pdf/SKILL.md"_s, downloadURL(u"/raw/pdf/SKILL.md"_s)),
            listed(u"UPPER.MD"_s, u"skills/UPPER.MD"_s, downloadURL(u"/raw/UPPER.MD"_s)),
            listed(u"long.markdown"_s, u"skills/long.markdown"_s, downloadURL(u"/raw/long.markdown"_s)),
            QJsonObject{{u"name"_s, u"folder.md"_s}, {u"path"_s, u"skills/folder.md"_s}, {u"type"_s, u"dir"_s},
                {u"download_url"_s, QJsonValue::Null}},
            listed(u"missing.md"_s, u"skills/missing.md"_s, downloadURL(u"/raw/missing.md"_s)),
            listed(u"binary.md"_s, u"skills/binary.md"_s, downloadURL(u"/raw/binary.md"_s)),
            listed(u"elsewhere.md"_s, u"skills/elsewhere.md"_s, elsewhere.baseUrl().toString() + u"/x.md"_s),
            listed(u"local.md"_s, u"skills/local.md"_s, u"file:///etc/passwd"_s),
            QJsonObject{{u"name"_s, 42}, {u"download_url"_s, downloadURL(u"/raw/notes.md"_s)}},
            listed(u"notes.md"_s, u"skills/notes.md"_s, downloadURL(u"/raw/notes.md"_s)),
        }));
    backend.on("GET", "/raw/pdf/SKILL.md").always(fake::Reply::text(skillFileText.toUtf8()));
    backend.on("GET", "/raw/notes.md").always(fake::Reply::text(notesText.toUtf8()));
    backend.on("GET", "/raw/missing.md").always(fake::Reply::text("gone", "text/plain", 404));
    // The length is given because the bytes include a NUL that would otherwise cut the literal
    // short. They are not valid UTF-8, so the file is skipped.
    backend.on("GET", "/raw/binary.md").always(fake::Reply::text(QByteArray("\xff\xfe\x00", 3)));
    const auto manager = makeManager();

    // The result counts the skills stored, not the entries listed, and one unusable file does not
    // stop those after it.
    EXPECT_EQ(importFolder(*manager, u"role-7"_s), 2);

    ASSERT_EQ(store.records().agentSkills.size(), 2);
    const AgentSkill *skill = storedSkill(downloadURL(u"/raw/pdf/SKILL.md"_s));
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->title, u"PDF Tools"_s);
    EXPECT_EQ(skill->ownerId, u"user-1"_s);
    EXPECT_EQ(skill->roleId, u"role-7"_s);
    // Skills from a repository are switched on right away, unlike one imported from a local file.
    EXPECT_TRUE(skill->isEnabled);
    EXPECT_EQ(skill->lastSynced, clock.now());
    // What lies in the store is not the plain text; it has to be opened with the account key to
    // compare.
    EXPECT_NE(skill->content, skillFileText);
    EXPECT_EQ(opened(skill->content), skillFileText);
    const AgentSkill *notes = storedSkill(downloadURL(u"/raw/notes.md"_s));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->title, u"notes"_s);
    EXPECT_EQ(opened(notes->content), notesText);

    // The listing and the four allowed Markdown files, read without any
    // credential of ours; nothing else.
    QStringList asked;
    for (const fake::Request &request : backend.requests()) {
        asked << QString::fromLatin1(request.target);
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
    // The files are asked for in listing order, including the two that turn out to be unusable.
    EXPECT_EQ(asked,
        (QStringList{u"/repos/O/R/contents/skills?ref=main"_s, u"/raw/pdf/SKILL.md"_s, u"/raw/missing.md"_s,
            u"/raw/binary.md"_s, u"/raw/notes.md"_s}));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(SkillSyncManagerTest, aSkillFileAtTheRepositoryRootIsNamedAfterTheRepository)
{
    // The API address may carry a path of its own. It must be kept in front of /repos, or the
    // listing route below would not be hit.
    SkillRepositorySource underAPIPath = source();
    underAPIPath.apiBaseURL.setPath(u"/api/v3"_s);
    backend.on("GET", "/api/v3/repos/O/Tools/contents/")
        .always(fake::Reply::json(QJsonArray{
            listed(u"SKILL.md"_s, u"SKILL.md"_s, downloadURL(u"/raw/SKILL.md"_s)),
        }));
    backend.on("GET", "/raw/SKILL.md").always(fake::Reply::text("No front matter.\n"));

    // The manager is a temporary that lives to the end of this full expression. That is long
    // enough, as runTask returns only once the import is done.
    EXPECT_EQ(test::runTask(makeManager({}, underAPIPath)
                                ->importRepositorySkills(u"code.example/O/Tools"_s, std::nullopt, std::nullopt)),
        1);
    ASSERT_EQ(store.records().agentSkills.size(), 1);
    // With no name in the text and no folder around the SKILL.md, the repository's name is what
    // remains for the title.
    EXPECT_EQ(store.records().agentSkills.first().title, u"Tools"_s);
}

TEST_F(SkillSyncManagerTest, importingAgainUpdatesEachRecordAndKeepsItsIdAndWhetherItIsEnabled)
{
    serveSkillsFolder();
    const auto manager = makeManager();
    ASSERT_EQ(importFolder(*manager, u"role-7"_s), 2);
    const QString notesURI = downloadURL(u"/raw/notes.md"_s);
    // Switches off the notes only, so the two records differ and a second import that reset the
    // flag to either value would be noticed.
    ASSERT_TRUE(test::runTask(store.save([&](LearningRecords &records) {
        for (AgentSkill &skill : records.agentSkills)
            skill.isEnabled = skill.sourceURI != notesURI;
    })));
    // A copy, to compare with after the store has changed.
    const LearningRecords before = store.records();
    backend.on("GET", "/raw/notes.md").always(fake::Reply::text("Notes, revised.\n"));
    clock.advance(std::chrono::minutes(5));

    EXPECT_EQ(importFolder(*manager), 2);

    ASSERT_EQ(store.records().agentSkills.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const AgentSkill &was = before.agentSkills[i];
        const AgentSkill &now = store.records().agentSkills[i];
        EXPECT_EQ(now.id, was.id);
        EXPECT_EQ(now.isEnabled, was.isEnabled);
        // The second import named no role, and that replaces role-7: the role follows the latest
        // import, while the id and the enabled flag stay as they were.
        EXPECT_EQ(now.roleId, std::nullopt);
        EXPECT_EQ(now.lastSynced, clock.now());
    }
    EXPECT_EQ(opened(storedSkill(notesURI)->content), u"Notes, revised.\n"_s);
}

TEST_F(SkillSyncManagerTest, aListingThatCannotBeUsedFailsTheImportWithItsReason)
{
    // A listing needs the expected status and an array made up of objects. Well-formed JSON under
    // status 203 is still refused, and a single bad element spoils the whole listing instead of
    // being skipped.
    const struct
    {
        const char *what;
        fake::Reply reply;
        SkillImportCode code;
    } cases[] = {
        {"not found", fake::Reply::json(QJsonObject{{u"message"_s, u"Not Found"_s}}, 404),
            SkillImportCode::badServerResponse},
        {"an array with another status", fake::Reply::json(QJsonArray{}, 203), SkillImportCode::badServerResponse},
        {"a single file's object", fake::Reply::json(listed(u"SKILL.md"_s, u"SKILL.md"_s, u"x"_s)),
            SkillImportCode::cannotParseResponse},
        {"no JSON", fake::Reply::text("<html>"), SkillImportCode::cannotParseResponse},
        {"an element that is no object", fake::Reply::json(QJsonArray{1, QJsonObject{}}),
            SkillImportCode::cannotParseResponse},
        {"longer than the bound", fake::Reply::json(QJsonArray{QJsonObject{{u"name"_s, QString(200, u'x')}}}),
            SkillImportCode::cannotParseResponse},
    };
    SkillRepositorySource bounded = source();
    // A name of 200 characters exceeds 128 bytes, while the other replies fit and so fail for
    // their own reasons.
    bounded.maxListingBytes = 128;
    const auto manager = makeManager({}, bounded);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        backend.on("GET", "/repos/O/R/contents/").once(c.reply);
        EXPECT_EQ(importFailure(manager->importRepositorySkills(u"O/R"_s, std::nullopt, std::nullopt)), c.code);
    }
    // Forgets the listing requests made so far, so the check below sees only what the incomplete
    // address causes, which is nothing.
    backend.clearRequests();
    EXPECT_EQ(importFailure(manager->importRepositorySkills(u"O"_s, std::nullopt, std::nullopt)),
        SkillImportCode::badURL);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(store.records().agentSkills.isEmpty());
}

TEST_F(SkillSyncManagerTest, anExpectedOwnerWhoIsNotSignedInIsRefusedBeforeAnythingIsStored)
{
    serveSkillsFolder();
    const auto manager = makeManager();

    // The files are there and can be read; the refusal comes only from user-1 being signed in
    // where user-2 is expected.
    EXPECT_EQ(importFailure(manager->importRepositorySkills(u"https://code.example/O/R/tree/main/skills"_s,
                  std::nullopt, u"user-2"_s)),
        SkillImportCode::userAuthenticationRequired);
    // With an expected owner, having nobody signed in is an error too. Without one, the files
    // would merely be skipped.
    signedInUser.reset();
    EXPECT_EQ(importFailure(manager->importRepositorySkills(u"https://code.example/O/R/tree/main/skills"_s,
                  std::nullopt, u"user-1"_s)),
        SkillImportCode::userAuthenticationRequired);

    EXPECT_TRUE(store.records().agentSkills.isEmpty());
    // Not even an empty store file was written.
    EXPECT_FALSE(QFileInfo::exists(store.storeDescription().file));
    // Found at the first file that downloads: a folder with none is no error.
    backend.on("GET", "/repos/O/R/contents/").always(fake::Reply::json(QJsonArray{}));
    EXPECT_EQ(test::runTask(manager->importRepositorySkills(u"O/R"_s, std::nullopt, u"user-2"_s)), 0);
}

TEST_F(SkillSyncManagerTest, theSignedInOwnerMustStillBeTheOneOnceTheTextIsSealed)
{
    serveSkillsFolder();
    auto held = std::make_unique<HeldSkillCipher>();
    HeldSkillCipher &cipher = *held;
    const auto manager = makeManager(std::move(held));

    test::TaskOutcome<int> expected;
    test::collect(
        manager->importRepositorySkills(u"https://code.example/O/R/tree/main/skills"_s, std::nullopt, u"user-1"_s),
        expected);
    // The listing and the first file have been requested, so the import is past its start and
    // cannot finish before the held seal is released. Changing the user now tests the check made
    // after sealing.
    ASSERT_TRUE(test::pumpUntil([&] { return backend.requests().size() == 2; }));
    signedInUser = u"user-2"_s;
    cipher.release.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return expected.done; }));
    // An expected owner who is no longer signed in fails the import instead of leaving it to skip
    // the file.
    EXPECT_EQ(expected.errorType, u"URLError"_s);

    // The old completion has already finished and would let the next seal through at once, so the
    // second import needs a new one.
    cipher.release = SharedCompletion<>();
    signedInUser = u"user-1"_s;
    test::TaskOutcome<int> anyone;
    test::collect(
        manager->importRepositorySkills(u"https://code.example/O/R/tree/main/skills"_s, std::nullopt, std::nullopt),
        anyone);
    // Two requests from the failed import, which never got to the notes, and two from this one.
    ASSERT_TRUE(test::pumpUntil([&] { return backend.requests().size() == 4; }));
    signedInUser.reset();
    cipher.release.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return anyone.done; }));
    // With no expected owner, signing out halfway is no error: the files are skipped and the count
    // is 0.
    EXPECT_EQ(anyone.value, 0);

    EXPECT_TRUE(store.records().agentSkills.isEmpty());
}

TEST_F(SkillSyncManagerTest, filesAreSkippedWhileNobodyIsSignedInOrTheKeyIsNotVerified)
{
    serveSkillsFolder();
    const auto manager = makeManager();

    signedInUser.reset();
    // Zero without an exception, as this import names no expected owner.
    EXPECT_EQ(importFolder(*manager), 0);
    signedInUser = u"user-1"_s;
    // The user is back, so only the unverified key now keeps the files from being sealed and
    // stored.
    keyVerified = false;
    EXPECT_EQ(importFolder(*manager), 0);

    EXPECT_TRUE(store.records().agentSkills.isEmpty());
}

TEST_F(SkillSyncManagerTest, anImportReadsAtMostItsBoundOfFilesAndOfEachFile)
{
    serveSkillsFolder();
    SkillRepositorySource bounded = source();
    // The bound is exactly the size of the notes, 18 bytes, and a file of that size is still
    // accepted. The skill file has 45 bytes and is skipped without failing the import.
    bounded.maxSkillFileBytes = notesText.toUtf8().size();
    const auto manager = makeManager({}, bounded);

    EXPECT_EQ(importFolder(*manager), 1);
    ASSERT_EQ(store.records().agentSkills.size(), 1);
    EXPECT_EQ(store.records().agentSkills.first().sourceURI, downloadURL(u"/raw/notes.md"_s));

    // Starts again from an unbounded copy, so that only the number of files is limited this time.
    bounded = source();
    bounded.maxSkillFiles = 1;
    backend.clearRequests();
    EXPECT_EQ(importFolder(*makeManager({}, bounded)), 1);
    // The listing and one file: the second file is not even requested once the bound is reached.
    EXPECT_EQ(backend.requests().size(), 2);
}

TEST_F(SkillSyncManagerTest, aFileCutShortAbortsTheImportAndKeepsTheSkillsStoredBefore)
{
    serveSkillsFolder();
    // The connection breaks off after three bytes. Unlike a 404, which skips one file, this is a
    // transport error and ends the import.
    backend.on("GET", "/raw/notes.md").always(fake::Reply::text(notesText.toUtf8()).droppingAfter(3));
    const auto manager = makeManager();

    EXPECT_THROW(importFolder(*manager), net::TransportError);

    // The skill file came first and was stored before the notes were read. Each file is saved by
    // itself, and a later failure does not take it back.
    ASSERT_EQ(store.records().agentSkills.size(), 1);
    EXPECT_EQ(store.records().agentSkills.first().title, u"PDF Tools"_s);
}

TEST_F(SkillSyncManagerTest, theEnabledSkillsOfAnAgentAreItsOwnAndThoseForEveryAgent)
{
    const auto manager = makeManager();
    const auto sealed = [&](const QString &text) { return test::runTask(encryption.encryptString(text)); };
    const auto skill = [](const QString &title, QString content, std::optional<QString> roleId, bool enabled = true,
                           const QString &owner = u"user-1"_s) {
        return AgentSkill{.id = title,
            .isEnabled = enabled,
            .sourceURI = u"s:"_s + title,
            .ownerId = owner,
            .title = title,
            .content = std::move(content),
            .roleId = std::move(roleId)};
    };
    // Each entry differs from the plain case in one respect: its role, being switched off, its
    // owner, or content that was never sealed.
    const QList<AgentSkill> skills{
        skill(u"A"_s, sealed(u"Alpha"_s), std::nullopt),
        skill(u"B"_s, sealed(u"Beta"_s), u"role-7"_s),
        skill(u"C"_s, sealed(u"Gamma"_s), u"role-8"_s),
        skill(u"Off"_s, sealed(u"Off"_s), std::nullopt, false),
        skill(u"Theirs"_s, sealed(u"Theirs"_s), std::nullopt, true, u"user-2"_s),
        skill(u"Unsealed"_s, u"stored as is"_s, std::nullopt),
    };
    // Writes the records straight into the store, as imports could not produce another user's
    // skill or unsealed content.
    ASSERT_TRUE(test::runTask(store.save([&](LearningRecords &records) { records.agentSkills = skills; })));

    // A and Unsealed have no role and so serve any agent, while B belongs to role-7. C has another
    // role, Off is disabled and Theirs has another owner. Content that is not sealed is passed on
    // as it stands.
    EXPECT_EQ(test::runTask(manager->enabledSkills(u"role-7"_s)),
        u"\n## Skill: A\nAlpha\n## Skill: B\nBeta\n## Skill: Unsealed\nstored as is"_s);
    // Asking without a role does not mean asking for all of them: skills tied to a role are left
    // out, B included.
    EXPECT_EQ(test::runTask(manager->enabledSkills(std::nullopt)),
        u"\n## Skill: A\nAlpha\n## Skill: Unsealed\nstored as is"_s);
    signedInUser.reset();
    EXPECT_EQ(test::runTask(manager->enabledSkills(u"role-7"_s)), QString());
}

TEST_F(SkillSyncManagerTest, aSkillFileFromThisMachineIsStoredSwitchedOffForEveryAgent)
{
    const auto manager = makeManager();
    const QUrl file = QUrl::fromLocalFile(u"/home/me/skills/pdf/SKILL.md"_s);

    // The text is handed over by the caller, so the file at this path need not exist; its address
    // serves as the source and for the title.
    test::runTask(manager->importSkillFile(u"no front matter"_s, file));

    ASSERT_EQ(store.records().agentSkills.size(), 1);
    const AgentSkill stored = store.records().agentSkills.first();
    EXPECT_EQ(stored.sourceURI, u"file:///home/me/skills/pdf/SKILL.md"_s);
    // The text has no front matter and the file is called SKILL.md, so the title comes from the
    // folder around it.
    EXPECT_EQ(stored.title, u"pdf"_s);
    // Stays off until it is enabled, whereas a repository import switches its skills on.
    EXPECT_FALSE(stored.isEnabled);
    EXPECT_EQ(stored.roleId, std::nullopt);
    EXPECT_EQ(opened(stored.content), u"no front matter"_s);

    signedInUser.reset();
    // Another path than before, so if this were stored it would show as a second record and not as
    // an update of the first.
    test::runTask(manager->importSkillFile(u"text"_s, QUrl::fromLocalFile(u"/home/me/notes.md"_s)));
    signedInUser = u"user-1"_s;
    keyVerified = false;
    test::runTask(manager->importSkillFile(u"text"_s, QUrl::fromLocalFile(u"/home/me/notes.md"_s)));
    EXPECT_EQ(store.records().agentSkills.size(), 1);
}

} // namespace
