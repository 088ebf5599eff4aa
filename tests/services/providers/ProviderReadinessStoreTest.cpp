// The readiness store, made in its account's session as the root makes it:
// its account reads against the fake backend (held replies order them), its
// send evidence in a temporary settings file, what is left of it once the
// session ends, and the rules it reads accounts and messages by.

#include "services/providers/ProviderReadinessStore.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/notify/NotificationBus.h"
#include "models/chat/ChatMessage.h"
#include "models/workspace/ProviderAccount.h"
#include "services/account/AccountSession.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "services/providers/ProviderReadinessNotifications.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TempSettings.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using Reason = ProviderSetupPrompt::Reason;

// Accounts are described by a small spec, turned into JSON, and either served by the fake backend
// or decoded and handed straight to the store. Notices reach the store over the shared bus, and
// its answers are then read back through the session's exposed slot. Time is a fixed clock at
// 12:00 UTC, and evidence is dated in minutes around it. A test that depends on order holds a
// reply, waits for its request to arrive, and releases it later. Starting another session replaces
// the store, so state carries over only through a settings file.
QString readyStr(const char *text)
{
    return QString::fromUtf8(text);
}

// The defaults describe a healthy account with chat scope, so a test names only what differs. With
// checkedAt unset the account has no check to count, even though its status is healthy.
struct AccountSpec
{
    QString id;
    QString status = QStringLiteral("healthy");
    QStringList scopes{QStringLiteral("chat")};
    std::optional<QDateTime> checkedAt{};
    QString provider = QStringLiteral("openai");
    std::optional<QString> authMode{};
    bool needsKey = false;
};

QJsonObject readyAccountJson(const AccountSpec &spec)
{
    QJsonObject account{{QStringLiteral("id"), spec.id}, {QStringLiteral("provider"), spec.provider},
        {QStringLiteral("display_name"), spec.id}, {QStringLiteral("status"), spec.status},
        {QStringLiteral("scopes"), QJsonArray::fromStringList(spec.scopes)},
        {QStringLiteral("needs_key"), spec.needsKey}};
    // Unset optionals leave their key out instead of writing null. The ISO format drops
    // milliseconds, which loses nothing here because at() yields whole minutes.
    if (spec.checkedAt)
        account.insert(QStringLiteral("last_health_check_at"), spec.checkedAt->toString(Qt::ISODate));
    if (spec.authMode)
        account.insert(QStringLiteral("account_config"), QJsonObject{{QStringLiteral("auth_mode"), *spec.authMode}});
    return account;
}

fake::Reply readyAccountsReply(const QList<AccountSpec> &specs)
{
    QJsonArray list;
    for (const AccountSpec &spec : specs)
        list.append(readyAccountJson(spec));
    return fake::Reply::json(list);
}

// Goes through the same JSON as a served reply, so accounts handed directly to the store are
// decoded just like those from the backend.
ProviderAccount readyAccount(const AccountSpec &spec)
{
    return json::decode<ProviderAccount>(QJsonDocument(readyAccountJson(spec)).toJson());
}

// Every read is one request: the store's own ordering is under test here,
// not the account service's cache.
QCoro::Task<ProviderReadinessStore::AccountRead> uncachedAccountRead(APIClient &api, QDateTime requestedAt,
    std::optional<QString> userId)
{
    // The time and user id are taken by value because the coroutine suspends here and must not
    // depend on the caller's variables. fetchedAt is the time of asking, not of the answer, so a
    // slow reply still counts as old.
    QList<ProviderAccount> accounts = co_await ProviderAccountsAPI::listAccounts(std::move(userId), api);
    co_return ProviderReadinessStore::AccountRead{.accounts = std::move(accounts), .fetchedAt = requestedAt};
}

class ProviderReadinessStoreTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first, and the clock is set before the store is made. Now is then equal
        // to at(0), so at(-1) lies in the past and at(5) in the future.
        APIClientFixture::SetUp();
        clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
        startSession(defaults);
    }

    // Ends the session before (and its store) and makes accountId's, whose
    // store keeps its evidence in where.
    void startSession(OptionalRef<UserDefaults> where, const QString &accountId = QStringLiteral("uid-1"))
    {
        // The old session ends before the new one is built. With a plain assignment the new
        // session would be constructed while the old store was still alive.
        session.reset();
        session = std::make_unique<AccountSession>(accountId);
        // The loader ignores its flag, since a forced and an unforced read are both one request
        // here. The clock and the signed-in user are read at each call, so advancing the clock
        // between reads changes their order.
        ProviderReadinessStore &made = session->make<ProviderReadinessStore>(ProviderReadinessStore::Dependencies{
            .loadAccounts = [this](bool) { return uncachedAccountRead(*client, clock.now(), signedIn); },
            .defaults = where,
            .notifications = bus,
            .clock = clock,
            .accountId = accountId,
        });
        session->expose(store, made);
    }

    // Repeated calls reach the same route, so replies queue up in the order they were added and
    // calls() counts over the whole test.
    fake::Route &listing() { return backend.on("GET", "/api/v1/provider-accounts"); }

    QDateTime at(int minutes) const
    {
        return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(minutes * 60);
    }

    NotificationBus bus;
    std::unique_ptr<AccountSession> session;
    // Empty once the session ended.
    OptionalRef<ProviderReadinessStore> store;
};

TEST_F(ProviderReadinessStoreTest, ACompleteReadPublishesTheAccountsEvidence)
{
    // A-1 and a-1 merge into a-1 with the later check, at(-2). The account b has a check but is
    // not healthy, and the azure ones are healthy but unchecked, so none of them is usable, though
    // all stay in the id set. Only Az is an Azure sign-in: az2 differs in the case of its auth
    // mode and az3 in the case of its provider.
    listing().always(readyAccountsReply({
        {.id = QStringLiteral("A-1"), .checkedAt = at(-5)},
        {.id = QStringLiteral("a-1"), .checkedAt = at(-2)},
        {.id = QStringLiteral("b"), .status = QStringLiteral("unknown"), .checkedAt = at(-1)},
        {.id = QStringLiteral("Az"),
            .scopes = {},
            .provider = QStringLiteral("azure_openai"),
            .authMode = QStringLiteral("entra")},
        {.id = QStringLiteral("az2"), .provider = QStringLiteral("azure_openai"), .authMode = QStringLiteral("Entra")},
        {.id = QStringLiteral("az3"), .provider = QStringLiteral("Azure_OpenAI"), .authMode = QStringLiteral("entra")},
    }));
    test::runTask(store->refresh(false));

    EXPECT_EQ(backend.requests().last().path(), QByteArrayLiteral("/api/v1/provider-accounts"));
    EXPECT_EQ(store->canAnswer(), true);
    EXPECT_FALSE(store->agentSendsBlocked());
    // Ids differing in letter case are one entry with the later check; only
    // "healthy" counts as usable.
    EXPECT_EQ(store->usableAccountChecks(), (QHash<QString, QDateTime>{{QStringLiteral("a-1"), at(-2)}}));
    EXPECT_EQ(store->accountIds(),
        (QSet<QString>{QStringLiteral("a-1"), QStringLiteral("b"), QStringLiteral("az"), QStringLiteral("az2"),
            QStringLiteral("az3")}));
    EXPECT_EQ(store->azureSignInAccountIds(), QSet<QString>{QStringLiteral("az")});
}

TEST_F(ProviderReadinessStoreTest, AReadWithoutAChatAccountBlocksSendsAndOneWithItUnblocks)
{
    listing().once(readyAccountsReply({{.id = QStringLiteral("x"), .scopes = {QStringLiteral("embeddings")}}}));
    // The scope is matched after trimming and without regard to case, so " Chat " counts as chat.
    listing().once(readyAccountsReply({{.id = QStringLiteral("x"), .scopes = {QStringLiteral(" Chat ")}}}));
    test::runTask(store->refresh(false));
    EXPECT_TRUE(store->agentSendsBlocked());
    test::runTask(store->refresh(false));
    EXPECT_FALSE(store->agentSendsBlocked());
}

TEST_F(ProviderReadinessStoreTest, AnUnforcedReadOvertakenByANewerOneIsDropped)
{
    // The first request takes the held reply and the next one gets the standing reply, so the hold
    // must be registered first.
    const auto first = listing().hold();
    listing().always(readyAccountsReply({{.id = QStringLiteral("newer")}}));
    auto older = store->refresh(false);
    // The older request must have arrived before the newer read starts. Otherwise the newer one
    // could take the held reply and the order would be reversed.
    ASSERT_TRUE(test::pumpUntil([&] { return first->hasArrived(); }));
    test::runTask(store->refresh(false));

    first->release(readyAccountsReply({{.id = QStringLiteral("older")}}));
    // Runs the older read to its end, so that its late answer has really been handled before the
    // ids are checked.
    test::runTask(std::move(older));
    EXPECT_EQ(store->accountIds(), QSet<QString>{QStringLiteral("newer")});
}

TEST_F(ProviderReadinessStoreTest, AReadAnsweredAfterTheSessionEndedChangesNothing)
{
    const auto held = listing().hold();
    // The blocked notice starts a forced read of its own.
    bus.post(ProviderAgentSendBlocked{.evidenceDate = at(-1)});
    // Makes sure a read is in flight when the session ends; without the wait there would be no
    // late answer to test.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // No settings are passed, so the new store has nothing to restore and any evidence in it could
    // only come from the late reply.
    startSession(std::nullopt, QStringLiteral("uid-2"));
    held->release(readyAccountsReply({{.id = QStringLiteral("a")}}));
    test::pumpEvents();

    EXPECT_EQ(listing().calls(), 1) << "nothing asked again";
    EXPECT_FALSE(store->accountIds()) << "the next account's store starts empty";
    EXPECT_FALSE(store->canAnswer());
    EXPECT_FALSE(store->agentSendsBlocked());
}

TEST_F(ProviderReadinessStoreTest, AReadAskedBeforeAForcedReadWaitsForIt)
{
    struct Case
    {
        const char *name;
        fake::Reply forcedReply;
        bool offeredApplies;
    };
    const QList<Case> cases{
        // The forced read is newer: the held one is dropped when offered again.
        {"forced read lands", readyAccountsReply({{.id = QStringLiteral("fresh")}}), false},
        // The forced read failed: the held one is the best there is.
        {"forced read fails", fake::Reply::json(QJsonObject{}, 500), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that neither accounts nor held reads carry over from the
        // case before.
        startSession(std::nullopt);
        const QDateTime offeredAt = clock.now();
        // Makes the forced read one second newer than offeredAt, so every read offered below was
        // asked before it.
        clock.advance(1s);
        const auto held = listing().hold();
        auto forced = store->refresh(true);
        ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

        QStringList applied;
        store->offerAccountRead(offeredAt, false,
            [&](ProviderReadinessStore &) { applied << QStringLiteral("partial"); });
        // A complete read replaces the held partial one although it is a millisecond older:
        // completeness counts before time. Only one offer is kept, so after a failed forced read
        // "complete" is the sole callback to run.
        store->offerAccountRead(offeredAt.addMSecs(-1), true,
            [&](ProviderReadinessStore &) { applied << QStringLiteral("complete"); });
        // A later partial read does not replace a held complete one.
        store->offerAccountRead(offeredAt, false, [&](ProviderReadinessStore &) { applied << QStringLiteral("late"); });
        EXPECT_TRUE(applied.isEmpty()) << "held while the forced read runs";

        held->release(c.forcedReply);
        // Waits for the forced read itself, since the held offer is applied or dropped by the time
        // it finishes.
        test::runTask(std::move(forced));
        EXPECT_EQ(applied, c.offeredApplies ? QStringList{QStringLiteral("complete")} : QStringList{});
    }
}

TEST_F(ProviderReadinessStoreTest, AFailedReadChangesNothing)
{
    listing().always(fake::Reply::json(QJsonObject{}, 503));
    test::runTask(store->refresh(true));
    EXPECT_FALSE(store->canAnswer());
    EXPECT_FALSE(store->accountIds());
    EXPECT_FALSE(store->agentSendsBlocked());
}

// A partial read can add ids and update the accounts it lists, but it cannot conclude anything
// from an account that is missing.
TEST_F(ProviderReadinessStoreTest, APartialReadOnlyAddsWhatItSaw)
{
    const ProviderAccount invalid =
        readyAccount({.id = QStringLiteral("bad"), .status = QStringLiteral("invalid"), .scopes = {}});
    store->applyAccounts({invalid}, false);
    EXPECT_FALSE(store->canAnswer()) << "never lowered by a partial read";
    EXPECT_FALSE(store->accountIds()) << "absent until a complete read";
    EXPECT_FALSE(store->agentSendsBlocked()) << "a partial read never finds no chat account";

    store->applyAccounts({readyAccount({.id = QStringLiteral("a"), .checkedAt = at(1)})}, true);
    // The id a is already known and now comes back invalid, so it loses its usable check but keeps
    // its place in the id set. The new b is added to both, which leaves a and b as ids and only b
    // with a check.
    store->applyAccounts({readyAccount({.id = QStringLiteral("b"), .checkedAt = at(2)}),
                             readyAccount({.id = QStringLiteral("a"), .status = QStringLiteral("invalid")})},
        false);
    EXPECT_EQ(store->accountIds(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(store->usableAccountChecks(), (QHash<QString, QDateTime>{{QStringLiteral("b"), at(2)}}));
    EXPECT_EQ(store->canAnswer(), true);
}

TEST_F(ProviderReadinessStoreTest, SendEvidenceIsKeptPerAccountAcrossLaunches)
{
    test::TempSettings settings;
    // Every read fails, so the forced read started by the blocked notice cannot clear the evidence
    // this test wants to keep.
    listing().always(fake::Reply::json(QJsonObject{}, 500));
    {
        // Each block stands for one launch: it opens the same settings again and builds a new
        // store on them.
        const auto file = settings.open();
        startSession(*file);
        bus.post(ProviderAgentSendBlocked{.identityUserId = QStringLiteral("uid-1"), .evidenceDate = at(5)});
        EXPECT_TRUE(store->agentSendsBlocked());
        // Older evidence is ignored; evidence of the same time is taken.
        store->applyBootstrap({}, {readyAccount({.id = QStringLiteral("a")})}, false, at(4));
        EXPECT_TRUE(store->agentSendsBlocked());
        // Lets the forced read fail while the store still exists, so the session does not end with
        // it pending.
        test::pumpEvents();
        // The file closes at the end of this block while the session is a fixture member, so the
        // store using it has to go first.
        session.reset();
    }
    {
        const auto file = settings.open();
        startSession(*file, QStringLiteral("uid-2"));
        EXPECT_FALSE(store->agentSendsBlocked()) << "another account's evidence";
        startSession(*file);
        EXPECT_TRUE(store->agentSendsBlocked()) << "restored before any read";
        // The evidence is dated exactly like the stored block at(5). Equal times are accepted, so
        // the chat account clears the block, and the cleared state is what gets stored.
        store->applyBootstrap({}, {readyAccount({.id = QStringLiteral("a")})}, false, at(5));
        EXPECT_FALSE(store->agentSendsBlocked());
        session.reset();
    }
    const auto file = settings.open();
    // The key ends in the account id, which keeps one user's evidence from being restored for
    // another.
    const QJsonObject kept = file->json(QStringLiteral("providerReadiness.agentSendEvidence.uid-1"))->object();
    EXPECT_EQ(kept.value(QStringLiteral("blocked")), QJsonValue(false));
    EXPECT_EQ(kept.value(QStringLiteral("noChatAccount")), QJsonValue(false));
    // The time is stored as seconds since the epoch in a double, hence the division of the
    // milliseconds by 1000.
    EXPECT_EQ(kept.value(QStringLiteral("observedAt")).toDouble(), at(5).toMSecsSinceEpoch() / 1000.0);
}

TEST_F(ProviderReadinessStoreTest, DamagedStoredEvidenceRestoresNothing)
{
    test::TempSettings settings;
    const auto file = settings.open();
    // Here blocked is text instead of a boolean and noChatAccount is missing. The value is not
    // coerced to true; the whole record is passed over.
    file->setJson(QStringLiteral("providerReadiness.agentSendEvidence.uid-1"),
        QJsonDocument(
            QJsonObject{{QStringLiteral("blocked"), QStringLiteral("yes")}, {QStringLiteral("observedAt"), 1.0e9}}));
    // A well-formed record with blocked false still blocks, because noChatAccount alone is enough.
    file->setJson(QStringLiteral("providerReadiness.agentSendEvidence.uid-2"),
        QJsonDocument(QJsonObject{{QStringLiteral("blocked"), false}, {QStringLiteral("noChatAccount"), true},
            {QStringLiteral("observedAt"), 1.0e9}}));
    startSession(*file);
    EXPECT_FALSE(store->agentSendsBlocked());
    startSession(*file, QStringLiteral("uid-2"));
    EXPECT_TRUE(store->agentSendsBlocked()) << "no chat account counts as blocked";
}

TEST_F(ProviderReadinessStoreTest, ABlockedNoticeStartsOneForcedReadThatCanClearIt)
{
    listing().always(readyAccountsReply({{.id = QStringLiteral("a")}}));
    // The evidence is a minute older than the clock, so the forced read, asked at 12:00, is newer
    // and may overrule it.
    bus.post(ProviderAgentSendBlocked{.evidenceDate = at(-1)});
    bus.post(ProviderAgentSendBlocked{.evidenceDate = at(-1)});
    // Both posts have been handled but no reply has been processed yet, so the block is still
    // visible here.
    EXPECT_TRUE(store->agentSendsBlocked());
    ASSERT_TRUE(test::pumpUntil([&] { return !store->agentSendsBlocked(); }));
    // Gives a second read, had one been started, the chance to reach the backend before the calls
    // are counted.
    test::pumpEvents();
    EXPECT_EQ(listing().calls(), 1) << "already blocked: the second notice reads nothing";
}

// A notice applies when it names the session's own account or names nobody. One that names another
// account is dropped, whether it comes before or after a change of session.
TEST_F(ProviderReadinessStoreTest, NoticesAboutAnotherIdentityAreIgnored)
{
    bus.post(ProviderSetupRequired{.identityUserId = QStringLiteral("uid-2")});
    EXPECT_FALSE(store->canAnswer());
    bus.post(ProviderTurnSucceeded{.identityUserId = QStringLiteral("uid-1")});
    EXPECT_EQ(store->canAnswer(), true);
    bus.post(ProviderSetupRequired{});
    EXPECT_EQ(store->canAnswer(), false);

    startSession(std::nullopt, QStringLiteral("uid-2"));
    bus.post(ProviderTurnSucceeded{.identityUserId = QStringLiteral("uid-1")});
    EXPECT_FALSE(store->canAnswer()) << "a late notice of the account signed out";
}

// The list in the notice is taken as a complete read, so the id set becomes known without a
// request. The lookup by "A" finds the entry stored as "a".
TEST_F(ProviderReadinessStoreTest, AnAccountsNoticeWithItsListAppliesIt)
{
    bus.post(ProviderAccountsDidChange{.identityUserId = QStringLiteral("uid-1"),
        .accounts = QList<ProviderAccount>{readyAccount({.id = QStringLiteral("A"), .checkedAt = at(1)})},
        .requestedAt = at(2)});
    EXPECT_EQ(store->accountIds(), QSet<QString>{QStringLiteral("a")});
    EXPECT_TRUE(store->isFixedSince(Reason::keyRejected, QStringLiteral("A"), at(0)));
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ProviderReadinessStoreTest, IsFixedSinceReadsTheUsableChecks)
{
    EXPECT_FALSE(store->isFixedSince(Reason::noProvider, std::nullopt, at(0))) << "no checks yet";
    store->applyAccounts({readyAccount({.id = QStringLiteral("a"), .checkedAt = at(5)})}, true);
    struct Case
    {
        Reason reason;
        std::optional<QString> account;
        std::optional<QDateTime> failedAt;
        bool fixed;
    };
    // The only usable check is a's at 12:05. It must be strictly later than the failure: 12:04 is
    // fixed, 12:05 is not, and an unknown failure time never is. noProvider accepts a check of any
    // account, while keyRejected needs the account named. The model, wyrle and grant reasons stay
    // unfixed despite a later check, as a healthy key says nothing about them.
    const QList<Case> cases{
        {Reason::noProvider, std::nullopt, at(4), true},
        {Reason::noProvider, std::nullopt, at(5), false},
        {Reason::noProvider, std::nullopt, std::nullopt, false},
        {Reason::keyRejected, QStringLiteral("A"), at(4), true},
        {Reason::keyRejected, std::nullopt, at(4), false},
        {Reason::localServerUnreachable, QStringLiteral("b"), at(4), false},
        {Reason::modelIncompatible, QStringLiteral("a"), at(4), false},
        {Reason::accountNotInWyrle, QStringLiteral("a"), at(4), false},
        {Reason::accountNotInGrant, QStringLiteral("a"), at(4), false},
        {Reason::providerUnavailable, QStringLiteral("a"), at(4), true},
    };
    for (const Case &c : cases) {
        // Several cases share a reason, so the trace narrows a failure down to the reason's
        // number, not to a single row.
        SCOPED_TRACE(static_cast<int>(c.reason));
        EXPECT_EQ(store->isFixedSince(c.reason, c.account, c.failedAt), c.fixed);
    }
}

TEST_F(ProviderReadinessStoreTest, OmbryMovesAndSwitches)
{
    EXPECT_FALSE(store->isOmbryMoveSettled(at(0)));
    // An end without a start must not push the counter to -1, or the next real switch would bring
    // it to 0 and look finished.
    store->ombrySwitchEnded();
    EXPECT_EQ(store->ombrySwitchesInFlight(), 0) << "never below 0";
    store->ombrySwitchStarted();
    store->noteOmbryMoved(QStringLiteral("acc"));
    // Uses the time the store recorded, so the checks below sit exactly on the boundary.
    const QDateTime movedAt = *store->ombryMovedAt();
    EXPECT_EQ(store->ombryMovedToAccountId(), QStringLiteral("acc"));
    EXPECT_FALSE(store->isOmbryMoveSettled(movedAt)) << "a switch still runs";
    store->ombrySwitchEnded();
    // A move is settled for a given time once no switch is running and the move happened at or
    // after that time. Equal times count, and one second later does not.
    EXPECT_TRUE(store->isOmbryMoveSettled(movedAt));
    EXPECT_FALSE(store->isOmbryMoveSettled(movedAt.addSecs(1)));
}

// With its defaults and empty metadata this is an agent's reply that counts as a successful turn,
// so each case adds only what changes that. The minute sets createdAt, which shows up as the
// evidence time.
ChatMessage readyMessage(const QString &id, const QMap<QString, AnyCodable> &metadata, int minute,
    std::optional<QString> authorType = QStringLiteral("agent"))
{
    return ChatMessage{.id = id,
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("text"),
        .metadata = metadata,
        .createdAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(minute * 60),
        .authorType = std::move(authorType)};
}

TEST_F(ProviderReadinessStoreTest, MessagesPostTheEvidenceTheyHold)
{
    const AnyCodable yes{.value = true};
    const AnyCodable setupCode{.value = QStringLiteral("provider_setup_required")};
    const AnyCodable otherCode{.value = QStringLiteral("something_else")};
    struct Case
    {
        const char *name;
        QList<ChatMessage> messages;
        // The notices expected, in the order they are posted; an empty list means that nothing may
        // be posted.
        QStringList posted;
    };
    // In the first case the setup error at 12:02 outweighs the success at 12:01, so no success is
    // posted. In the second the newest error has an unknown code, so there is no setup notice, but
    // the older reply still blocks sends with its own time, 12:00. The model name is trimmed and
    // compared without case. A message without an invoker is not filtered out; one with an invoker
    // must match the given user.
    const QList<Case> cases{
        {"setup required after a success",
            {readyMessage(QStringLiteral("1"), {}, 1),
                readyMessage(QStringLiteral("2"),
                    {{QStringLiteral("is_error"), yes}, {QStringLiteral("error_code"), setupCode}}, 2)},
            {QStringLiteral("providerSetupRequired"), QStringLiteral("providerAgentSendBlocked 12:02")}},
        {"an unknown code after an older setup-required reply",
            {readyMessage(QStringLiteral("1"), {{QStringLiteral("error_code"), setupCode}}, 0),
                readyMessage(QStringLiteral("2"),
                    {{QStringLiteral("is_error"), yes}, {QStringLiteral("error_code"), otherCode}}, 2)},
            {QStringLiteral("providerAgentSendBlocked 12:00")}},
        {"no author type is no success", {readyMessage(QStringLiteral("1"), {}, 1, std::nullopt)}, {}},
        {"a system model is no success",
            {readyMessage(QStringLiteral("1"),
                {{QStringLiteral("model"), AnyCodable{.value = QStringLiteral(" SYSTEM ")}}}, 1)},
            {}},
        {"another user's turn is ignored",
            {readyMessage(QStringLiteral("1"),
                {{QStringLiteral("invoker_user_id"), AnyCodable{.value = QStringLiteral("u2")}}}, 1)},
            {}},
        {"the user's own turn counts",
            {readyMessage(QStringLiteral("1"),
                {{QStringLiteral("invoker_user_id"), AnyCodable{.value = QStringLiteral("u1")}}}, 1)},
            {QStringLiteral("providerTurnSucceeded")}},
    };
    // The observers write into one shared list, so it shows the order across notice types as well
    // as which were posted.
    QStringList posted;
    bus.observe<ProviderTurnSucceeded>(&bus,
        [&](const ProviderTurnSucceeded &) { posted << QStringLiteral("providerTurnSucceeded"); });
    bus.observe<ProviderSetupRequired>(&bus,
        [&](const ProviderSetupRequired &) { posted << QStringLiteral("providerSetupRequired"); });
    bus.observe<ProviderAgentSendBlocked>(&bus, [&](const ProviderAgentSendBlocked &n) {
        posted << QStringLiteral("providerAgentSendBlocked ") + n.evidenceDate->toString(QStringLiteral("hh:mm"));
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The observers stay registered for the whole test, so the list is emptied before each
        // case.
        posted.clear();
        ProviderReadinessStore::recordEvidenceFromMessages(bus, c.messages, QStringLiteral("u1"), std::nullopt,
            std::nullopt);
        EXPECT_EQ(posted, c.posted);
    }
    // The caller's time wins over the reply's.
    posted.clear();
    // The first case again, now with a time given: the blocked notice carries 12:30 instead of the
    // reply's 12:02. It is the last entry because the setup notice is posted before it.
    ProviderReadinessStore::recordEvidenceFromMessages(bus, cases.first().messages, std::nullopt, std::nullopt, at(30));
    EXPECT_EQ(posted.last(), readyStr("providerAgentSendBlocked 12:30"));
}

} // namespace
} // namespace quorell
