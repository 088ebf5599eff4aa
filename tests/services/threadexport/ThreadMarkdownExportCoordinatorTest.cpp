// Copying a thread as Markdown: when it is offered, one export at a time, the
// clipboard written only for the person who asked, and the notices.

#include "services/threadexport/ThreadMarkdownExportCoordinator.h"

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/json/Document.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/User.h"
#include "models/workspace/Wyrle.h"
#include "services/account/BackendUser.h"
#include "tests/services/LiveChatFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/support/TestText.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

using namespace quorell;
using test::u8;

namespace {

using ExportNoticeKind = ThreadMarkdownExportNotice::Kind;

// Pastes its arguments into JSON text and decodes that, so they go in unescaped: a quote or
// backslash in content would break the JSON, and metadata has to be JSON itself. The messages
// share the id "m" and the thread "t1".
ChatMessage exportMessage(const char *role, const char *content, const char *metadata = "{}")
{
    return json::decode<ChatMessage>(QByteArray(R"({"id":"m","thread_id":"t1","role":")") + role + R"(","content":")"
        + content + R"(","metadata":)" + metadata + "}");
}

// The default wyrle id is the one exportWyrle gives, so a thread and a wyrle built with defaults
// belong together. Pass std::nullopt for a thread that names no wyrle, and a messageCount of 0 for
// one that counts no messages.
Thread exportThread(const char *id, qint64 messageCount, std::optional<QString> wyrleId = QStringLiteral("w1"))
{
    Thread thread;
    thread.id = u8(id);
    thread.title = QStringLiteral("Plan");
    thread.messageCount = messageCount;
    thread.wyrleId = std::move(wyrleId);
    return thread;
}

Wyrle exportWyrle(WyrleType type = WyrleType::personal, bool isDefault = false)
{
    Wyrle wyrle;
    wyrle.id = QStringLiteral("w1");
    wyrle.wyrleType = type;
    wyrle.isDefault = isDefault;
    return wyrle;
}

// Holds the message load open while a test changes the identity, cancels or lets the clipboard
// refuse, then looks at what the coordinator did. The callbacks read the fixture's members when
// they are called, so a change made during an export is seen by it.
class ThreadMarkdownExportCoordinatorTest : public ::testing::Test
{
public:
    ThreadMarkdownExportCoordinator::Dependencies dependencies()
    {
        return {
            .loadMessages =
                [this](QString threadId, QString uid, CancellationToken token) {
                    // The call is noted before the wait begins, as "t1/uid-1". An entry therefore
                    // means the load was asked for, not that it ended.
                    loadedMessages.append(threadId + QLatin1Char('/') + uid);
                    return messages.wait(std::move(token));
                },
            .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
            .loadMembers = [this](QString wyrleId, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
                loadedMembers.append(wyrleId);
                co_return QList<WyrleMember>();
            },
            .currentIdentity = [this] { return identity; },
            .writeClipboard = [this](const QString &text) { return clipboard.setText(text, false); },
        };
    }

    // Starts an export of thread t1 and lets its task reach the message load.
    void startExport(const Wyrle &wyrle = exportWyrle())
    {
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(coordinator.copyMarkdown(exportThread("t1", 1), wyrle));
        // The id is set when copyMarkdown returns, before the event loop has run, so a second
        // request can be refused from that moment.
        EXPECT_EQ(coordinator.exportingThreadId(), QStringLiteral("t1"));
        // An entry left by an earlier export meets this condition too, so clear loadedMessages
        // first where a new load has to be seen.
        ASSERT_TRUE(test::pumpUntil([this] { return !loadedMessages.isEmpty(); }));
    }

    bool finished()
    {
        // The id goes away on success, on failure and on a quiet end alike. Check the notice and
        // the clipboard to tell which one happened.
        return test::pumpUntil([this] { return !coordinator.exportingThreadId(); });
    }

    // The account the export runs for: firebaseUserId goes to the message load, while userId and
    // userLabel serve to name the sender. An empty optional means nobody is signed in.
    std::optional<ThreadMarkdownExportIdentity> identity =
        ThreadMarkdownExportIdentity{.firebaseUserId = QStringLiteral("uid-1"),
            .userId = QStringLiteral("u1"),
            .userLabel = QStringLiteral("Ada")};
    // The pending answer of the load. Once finished it keeps answering, so assign a new one before
    // an export that has to stay open.
    SharedCompletion<QList<ChatMessage>> messages;
    QStringList loadedMessages;
    QStringList loadedMembers;
    test::RecordingClipboard clipboard;
    // Declared last, so it is destroyed first, while the members its callbacks reach through the
    // fixture still exist.
    ThreadMarkdownExportCoordinator coordinator{dependencies()};
};

} // namespace

// Exports once from a personal and once from a shared wyrle and expects the same document, then
// checks how one notice replaces another.
TEST_F(ThreadMarkdownExportCoordinatorTest, CopiesTheDocumentAndTellsSo)
{
    for (const WyrleType type : {WyrleType::personal, WyrleType::shared}) {
        // Both resets are needed in the second round: the old entry would count as a new load, and
        // the old completion already holds its result.
        loadedMessages.clear();
        messages = {};
        startExport(exportWyrle(type));
        EXPECT_EQ(loadedMessages, QStringList{QStringLiteral("t1/uid-1")});
        // The sender_id equals the identity's userId, and the expected heading is its userLabel,
        // "Ada". The reply comes under "Agent".
        messages.finish({exportMessage("user", "Hello", R"({"sender_id":"u1"})"), exportMessage("assistant", "Hi")});
        ASSERT_TRUE(finished());
        EXPECT_EQ(clipboard.text(), u8("# Plan\n\n## Ada\n\nHello\n\n## Agent\n\nHi"));
        ASSERT_TRUE(coordinator.notice());
        EXPECT_EQ(coordinator.notice()->kind, ExportNoticeKind::success);
        EXPECT_EQ(coordinator.notice()->message, u8("The full thread was copied as Markdown."));
    }
    EXPECT_EQ(loadedMembers, QStringList{QStringLiteral("w1")}); // only the shared wyrle asks

    const QUuid first = coordinator.notice()->id;
    // Nothing is finished by hand this time: messages still holds the second round's result, so
    // this export runs to its end once events are pumped.
    startExport();
    EXPECT_FALSE(coordinator.notice()); // a new copy clears the last notice
    ASSERT_TRUE(finished());
    ASSERT_TRUE(coordinator.notice());
    // The text is the same as before; the id is what tells a repeated notice from the old one.
    EXPECT_NE(coordinator.notice()->id, first);
    coordinator.clearNotice();
    EXPECT_FALSE(coordinator.notice());
}

// Each case ends the held load in another way. The notice must be a failure with its own text, and
// nothing may reach the clipboard.
TEST_F(ThreadMarkdownExportCoordinatorTest, FailuresLeaveTheClipboardAndSayWhy)
{
    const struct
    {
        const char *name;
        // Runs after startExport, when the load is already waiting, so it decides how that load
        // ends.
        std::function<void(ThreadMarkdownExportCoordinatorTest &)> arrange;
        const char *message;
    } cases[] = {
        {"empty",
            [](ThreadMarkdownExportCoordinatorTest &t) {
                // The list is not empty, but its one message is a failed reply, which does not
                // count as something to copy.
                t.messages.finish({exportMessage("assistant", "No", R"({"is_error":true})")});
            },
            "There aren’t any sent messages or completed replies to copy. Your clipboard was left unchanged."},
        {"clipboard refused",
            [](ThreadMarkdownExportCoordinatorTest &t) {
                // The load succeeds here and the write is what fails: the coordinator learns of it
                // from the value writeClipboard returns.
                t.clipboard.setRefuses(true);
                t.messages.finish({exportMessage("user", "Hello")});
            },
            "The thread was prepared, but the clipboard couldn’t be updated. Try again."},
        {"load failed",
            [](ThreadMarkdownExportCoordinatorTest &t) {
                t.messages.fail(std::make_exception_ptr(std::runtime_error("offline")));
            },
            "The full thread couldn’t be copied. Your clipboard was left unchanged. Try again."},
    };
    for (const auto &c : cases) {
        messages = {};
        // Takes back the refusal of the "clipboard refused" case, so that "load failed" fails
        // through its load.
        clipboard.setRefuses(false);
        startExport();
        c.arrange(*this);
        ASSERT_TRUE(finished()) << c.name;
        ASSERT_TRUE(coordinator.notice()) << c.name;
        EXPECT_EQ(coordinator.notice()->kind, ExportNoticeKind::failure) << c.name;
        EXPECT_EQ(coordinator.notice()->message, u8(c.message)) << c.name;
        // The count is not reset between the cases, so a write in an earlier one would show here
        // as well.
        EXPECT_EQ(clipboard.changeCount(), 0) << c.name;
    }
}

// While t1 is being exported, neither t1 itself nor t2 is offered, and a direct copyMarkdown call
// returns false without touching the running export or starting a second load.
TEST_F(ThreadMarkdownExportCoordinatorTest, OneExportAtATimeAcrossThreads)
{
    startExport();
    EXPECT_FALSE(coordinator.canCopyMarkdown(exportThread("t1", 1), exportWyrle()));
    EXPECT_FALSE(coordinator.canCopyMarkdown(exportThread("t2", 5), exportWyrle()));
    EXPECT_FALSE(coordinator.copyMarkdown(exportThread("t2", 5), exportWyrle()));
    EXPECT_EQ(coordinator.exportingThreadId(), QStringLiteral("t1"));
    EXPECT_EQ(loadedMessages.size(), 1);
}

// The person who started the export is gone when its messages arrive, once by signing out and once
// by a switch to uid-2. Both end without a notice, as neither success nor failure concerns whoever
// is there now.
TEST_F(ThreadMarkdownExportCoordinatorTest, SigningOutDuringTheBuildEndsQuietly)
{
    for (const std::optional<QString> &other : {std::optional<QString>(), std::optional<QString>(u8("uid-2"))}) {
        messages = {};
        // The round before left another identity or none, and copyMarkdown refuses to start
        // without one.
        identity = ThreadMarkdownExportIdentity{.firebaseUserId = QStringLiteral("uid-1")};
        startExport();
        // Set between the start of the load and its result, so the export has to look at the
        // identity again before it writes.
        identity = other ? std::optional(ThreadMarkdownExportIdentity{.firebaseUserId = *other}) : std::nullopt;
        messages.finish({exportMessage("user", "Hello")});
        ASSERT_TRUE(finished());
        EXPECT_FALSE(coordinator.notice());
        EXPECT_EQ(clipboard.changeCount(), 0);
    }
    identity.reset();
    EXPECT_FALSE(coordinator.copyMarkdown(exportThread("t1", 1), exportWyrle()));
}

// Cancelling frees the coordinator in the same call, without waiting for the task to unwind, so t1
// can be copied again while the old load is still open.
TEST_F(ThreadMarkdownExportCoordinatorTest, CancelClearsAtOnceAndTheLateResultChangesNothing)
{
    startExport();
    coordinator.cancel();
    EXPECT_FALSE(coordinator.exportingThreadId());
    EXPECT_TRUE(coordinator.canCopyMarkdown(exportThread("t1", 1), exportWyrle()));
    messages.finish({exportMessage("user", "Hello")});
    // Gives the late result the chance to do harm; without it the two checks below would hold for
    // want of running.
    test::pumpEvents();
    EXPECT_FALSE(coordinator.notice());
    EXPECT_EQ(clipboard.changeCount(), 0);

    // A cancel before the task ran: it never loads.
    loadedMessages.clear();
    ASSERT_TRUE(coordinator.copyMarkdown(exportThread("t1", 1), exportWyrle()));
    // No events were pumped since copyMarkdown, so the task is stopped before it reaches
    // loadMessages.
    coordinator.cancel();
    test::pumpEvents();
    EXPECT_TRUE(loadedMessages.isEmpty());
}

TEST_F(ThreadMarkdownExportCoordinatorTest, ACoordinatorGoneWritesNothing)
{
    // A coordinator of its own, since the fixture's member cannot be destroyed in the middle of a
    // test.
    auto owned = std::make_unique<ThreadMarkdownExportCoordinator>(dependencies());
    ASSERT_TRUE(owned->copyMarkdown(exportThread("t1", 1), exportWyrle()));
    ASSERT_TRUE(test::pumpUntil([this] { return !loadedMessages.isEmpty(); }));
    // Destroyed while its load is waiting. The fixture and its clipboard live on, so a write from
    // the leftover task would be counted.
    owned.reset();
    messages.finish({exportMessage("user", "Hello")});
    test::pumpEvents();
    EXPECT_EQ(clipboard.changeCount(), 0);
}

// A messageCount of 0 is not final: messages loaded since then can make the thread copyable. The
// coordinator keeps one mark for this, a thread id together with the account that read it, and
// offers the copy when both fit.
TEST_F(ThreadMarkdownExportCoordinatorTest, AThreadWithoutMessagesNeedsAReadableMessageNotedForThisUser)
{
    const Thread fresh = exportThread("t1", 0);
    EXPECT_FALSE(coordinator.canCopyMarkdown(fresh, exportWyrle()));

    coordinator.noteLoadedMessages({exportMessage("assistant", "Hi")}, QStringLiteral("t1"));
    EXPECT_EQ(coordinator.readableThread(),
        (ThreadMarkdownReadableThread{.id = QStringLiteral("t1"), .accountId = QStringLiteral("uid-1")}));
    EXPECT_TRUE(coordinator.canCopyMarkdown(fresh, exportWyrle()));
    EXPECT_FALSE(coordinator.canCopyMarkdown(exportThread("t2", 0), exportWyrle()));

    identity->firebaseUserId = QStringLiteral("uid-2"); // the mark counts only for its user
    EXPECT_FALSE(coordinator.canCopyMarkdown(fresh, exportWyrle()));
    identity->firebaseUserId = QStringLiteral("uid-1");

    int changes = 0;
    QObject::connect(&coordinator, &ThreadMarkdownExportCoordinator::changed,
        [&](ThreadMarkdownExportCoordinator::Field field) {
            changes += field == ThreadMarkdownExportCoordinator::Field::readableThread ? 1 : 0;
        });
    // A user message with empty content still leaves t1 marked. The new mark equals the old one,
    // so no change is signalled.
    coordinator.noteLoadedMessages({exportMessage("user", "")}, QStringLiteral("t1"));
    EXPECT_EQ(changes, 0); // unchanged, not published again

    // Only failed replies, for another thread: the mark goes.
    coordinator.noteLoadedMessages(
        {exportMessage("assistant", "No", R"({"is_error":true})"), exportMessage("system", "Joined")},
        QStringLiteral("t2"));
    // The mark belonged to t1, yet notes for t2 remove it: there is one mark, and it follows the
    // latest call. A system message does not count as readable.
    EXPECT_FALSE(coordinator.readableThread());
    EXPECT_EQ(changes, 1);

    // Sets the mark again, so that the last check proves a note without an identity clears it.
    coordinator.noteLoadedMessages({exportMessage("user", "Hi")}, QStringLiteral("t1"));
    identity.reset();
    coordinator.noteLoadedMessages({exportMessage("user", "Hi")}, QStringLiteral("t1"));
    EXPECT_FALSE(coordinator.readableThread());
}

// The wyrle's id is "w1" in each case. A thread that names a wyrle needs that exact id, compared
// with case, and being the default does not help: "w2" against the default w1 is false. The
// default flag decides when the thread names none.
TEST_F(ThreadMarkdownExportCoordinatorTest, AThreadBelongsToItsWyrleOrWithoutOneToTheDefault)
{
    const struct
    {
        std::optional<QString> threadWyrle;
        bool isDefault;
        bool expected;
    } cases[] = {
        {QStringLiteral("w1"), false, true},
        {QStringLiteral("w2"), true, false},
        {QStringLiteral("W1"), false, false},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(coordinator.canCopyMarkdown(exportThread("t1", 1, c.threadWyrle),
                      exportWyrle(WyrleType::personal, c.isDefault)),
            c.expected)
            << c.threadWyrle.value_or(u8("none")).toStdString() << c.isDefault;
}

// The label is the trimmed name, then the email, then "You": " Ada \n" gives "Ada", a blank name
// gives the address, and neither gives "You". A missing user still yields an identity, without a
// userId; a missing uid yields none.
TEST(ThreadMarkdownExportIdentity, LabelsTheExporterByNameThenEmail)
{
    const auto user = [](std::optional<QString> name, const char *email) {
        User u;
        u.id = QStringLiteral("u1");
        u.name = std::move(name);
        u.email = u8(email);
        return std::optional(u);
    };
    const struct
    {
        std::optional<User> user;
        const char *label;
    } cases[] = {
        {user(u8(" Ada \n"), "ada@example.com"), "Ada"},
        {user(u8(" "), "ada@example.com"), "ada@example.com"},
        {user(std::nullopt, ""), "You"},
        {std::nullopt, "You"},
    };
    for (const auto &c : cases) {
        const auto identity = ThreadMarkdownExportCoordinator::exportIdentity(QStringLiteral("uid-1"), c.user);
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->firebaseUserId, QStringLiteral("uid-1"));
        EXPECT_EQ(identity->userLabel, u8(c.label));
        EXPECT_EQ(identity->userId, c.user ? std::optional(c.user->id) : std::nullopt);
    }
    EXPECT_FALSE(ThreadMarkdownExportCoordinator::exportIdentity(std::nullopt, user(u8("Ada"), "")));
}

namespace {

class ThreadMarkdownExportLiveTest : public test::LiveChatFixture
{};

} // namespace

// Runs the live dependencies against the fake backend. Roles and members are stubbed as empty
// lists, and a recording clipboard takes the text.
TEST_F(ThreadMarkdownExportLiveTest, ADemoThreadCopiesAsTheGoldenDocument)
{
    serveDemoSignedIn(std::chrono::milliseconds(1));
    const BackendUser demoUser(json::decode<User>(fake::fixture(QStringLiteral("demo/user.json")).toJson()));
    const QList<Thread> threads =
        json::decode<QList<Thread>>(fake::fixture(QStringLiteral("demo/threads.json")).toJson());
    const QList<Wyrle> wyrles = json::decode<QList<Wyrle>>(fake::fixture(QStringLiteral("demo/wyrles.json")).toJson());
    test::RecordingClipboard liveClipboard;
    ThreadMarkdownExportCoordinator live(ThreadMarkdownExportCoordinator::liveDependencies({
        .chat = *chat,
        .clipboard = liveClipboard,
        .signedIn = signedInAs.account(),
        .backendUser = demoUser,
        .loadRoles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> { co_return QList<Role>(); },
        .loadMembers = [](QString, CancellationToken) -> QCoro::Task<QList<WyrleMember>> {
            co_return QList<WyrleMember>();
        },
    }));

    // "Launch checklist", in the shared wyrle.
    ASSERT_TRUE(live.copyMarkdown(threads.at(2), wyrles.at(1)));
    ASSERT_TRUE(test::pumpUntil([&] { return !live.exportingThreadId(); }));
    ASSERT_TRUE(live.notice());
    EXPECT_EQ(live.notice()->kind, ExportNoticeKind::success) << live.notice()->message.toStdString();

    // Opened without QIODevice::Text, so line endings are not translated on reading. The
    // comparison is exact, down to the end of the file.
    QFile golden(QStringLiteral(QUORELL_TESTS_DIR "/services/threadexport/LaunchChecklist.md"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(liveClipboard.text(), QString::fromUtf8(golden.readAll()));
    // Shows that the messages came over the thread's own endpoint.
    EXPECT_TRUE(std::any_of(backend.requests().cbegin(), backend.requests().cend(), [](const fake::Request &r) {
        return r.target.startsWith("/api/v1/threads/c1d2e3f4-0003-4a00-8000-000000000003/messages");
    }));
}
