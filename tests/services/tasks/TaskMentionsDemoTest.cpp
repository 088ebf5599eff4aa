// The task mention store over the live endpoints against the backend: loads
// the backend holds are released out of order or after an account switch,
// and the seeded mention answered while a reload is in flight, then found no
// longer open by a second store.

#include "services/tasks/TaskMentionsStore.h"

#include "tests/api/client/APIClientFixture.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

const QString kTaskDemoStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
constexpr const char *kTaskMentionsPath = "/api/v1/wyrles/{wyrle_id}/tasks/mentions";

// A list reply of mentions of the given ids (app:key) in the Studio wyrle.
fake::Reply taskMentionsReply(const QStringList &ids, const QJsonArray &incomplete = {})
{
    QJsonArray mentions;
    for (const QString &id : ids) {
        const TaskMention mention{.key = id.section(u':', 1),
            .app = id.section(u':', 0, 0),
            .wyrleId = kTaskDemoStudio,
            .kind = u8("issue_comment"),
            .title = u8("Have a look"),
            .reference = u8("ref"),
            .scope = u8("repo"),
            .url = QUrl(u8("https://example.com/1")),
            .at = QDateTime::fromSecsSinceEpoch(1'740'000'000, QTimeZone::utc())};
        mentions.append(mention.toJson());
    }
    return fake::Reply::json(QJsonObject{{u8("mentions"), mentions}, {u8("incomplete"), incomplete}});
}

class TaskMentionsDemoTest : public APIClientFixture
{
protected:
    std::unique_ptr<TaskMentionsStore> mentionsStore(std::optional<QString> wyrleId)
    {
        return std::make_unique<TaskMentionsStore>(TaskMentionsStore::Dependencies{
            .wyrleId = std::move(wyrleId),
            .accountId = signedIn.value_or(QString()),
            .loader = TaskMentionsStore::apiLoader(*client),
            .answerer = TaskMentionsStore::apiAnswerer(*client),
            .announcer = announcer,
        });
    }

    static QString ids(const TaskMentionsStore &store)
    {
        QStringList shown;
        for (const TaskMention &mention : store.mentions())
            shown.append(mention.id());
        return shown.join(u' ');
    }

    RecordingAnnouncer announcer;
};

} // namespace

TEST_F(TaskMentionsDemoTest, OnlyTheNewestOfOverlappingLoadsApplies)
{
    const std::shared_ptr<fake::Gate> older = backend.on("GET", kTaskMentionsPath).hold();
    const std::shared_ptr<fake::Gate> newer = backend.on("GET", kTaskMentionsPath).hold();
    const auto store = mentionsStore(u8("w/1"));
    QCoro::Task<void> first = store->refresh();
    QCoro::Task<void> second = store->refresh();
    ASSERT_TRUE(pumpUntil([&] { return older->hasArrived() && newer->hasArrived(); }));
    EXPECT_EQ(older->request().path(), "/api/v1/wyrles/w%2F1/tasks/mentions");
    newer->release(taskMentionsReply({u8("github:new")}));
    runTask(std::move(second));
    older->release(taskMentionsReply({u8("github:old")},
        QJsonArray{QJsonObject{{u8("app"), u8("github")}, {u8("reason"), u8("failed")}}}));
    runTask(std::move(first));
    EXPECT_EQ(ids(*store), u8("github:new"));
    EXPECT_TRUE(store->incomplete().isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
}

// The store goes with the tasks page, and the page with its account's
// content at a switch; the next account's page asks for its own user.
TEST_F(TaskMentionsDemoTest, ALoadHeldAcrossAnAccountSwitchIsDropped)
{
    const std::shared_ptr<fake::Gate> held = backend.on("GET", kTaskMentionsPath).hold();
    backend.on("GET", kTaskMentionsPath).always(fake::Reply::json(QJsonObject{{u8("detail"), u8("down")}}, 503));
    auto store = mentionsStore(kTaskDemoStudio);
    QCoro::Task<void> loading = store->refresh();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    store.reset();
    signedIn = u8("uid-2");
    held->release(taskMentionsReply({u8("github:theirs")}));
    EXPECT_TRUE(endsCancelled(std::move(loading)));
    EXPECT_TRUE(announcer.texts().isEmpty());

    const auto next = mentionsStore(kTaskDemoStudio);
    EXPECT_TRUE(next->mentions().isEmpty());
    runTask(next->refresh());
    EXPECT_TRUE(next->loadFailed()) << "a load of the new account fails as usual";
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't check your connected apps for mentions.")});
}

TEST_F(TaskMentionsDemoTest, TheSeededMentionAnsweredDuringAReloadStaysGone)
{
    fake::serveDemo(backend);
    signInSeededDemoUser();
    const auto studio = mentionsStore(kTaskDemoStudio);
    const auto everyWyrle = mentionsStore(std::nullopt);
    runTask(studio->refresh());
    runTask(everyWyrle->refresh());
    ASSERT_EQ(studio->mentions().size(), 1);
    // The Studio's GitHub mention and the Personal wyrle's Notion comment.
    ASSERT_EQ(everyWyrle->mentions().size(), 2);
    const TaskMention seeded = studio->mentions().first();

    // The reload the backend holds left before the answer was taken.
    const std::shared_ptr<fake::Gate> reload = backend.on("GET", kTaskMentionsPath).hold();
    QCoro::Task<void> reloading = studio->refresh();
    ASSERT_TRUE(pumpUntil([&] { return reload->hasArrived(); }));
    EXPECT_TRUE(runTask(studio->answer(seeded, true)));
    EXPECT_EQ(backend.requests().last().header("X-Wyrle-Key"), key.toLatin1());
    reload->release(taskMentionsReply({seeded.id()}));
    runTask(std::move(reloading));
    EXPECT_TRUE(studio->mentions().isEmpty());

    EXPECT_FALSE(runTask(everyWyrle->answer(seeded, false)));
    ASSERT_EQ(everyWyrle->mentions().size(), 1) << "the backend no longer has it open";
    EXPECT_EQ(everyWyrle->mentions().first().app, u8("notion"));
    EXPECT_EQ(everyWyrle->answerFailedId(), std::nullopt);
    EXPECT_EQ(announcer.texts(),
        (QStringList{u8("Added to tasks"), u8("That item isn't open in this wyrle any more.")}));
}
