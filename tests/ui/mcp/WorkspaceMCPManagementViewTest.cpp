// The workspace MCP keys page in its sheet over the real API client and the
// backend on loopback: the lists a page for one wyrle shows, a tool call
// approved and one that stopped waiting, a key minted with only what was
// chosen and copied through the concealed copier, a mint still running when
// its form closed whose key is still listed, an access change the backend
// refuses, and a revoke.
// Grabs of the pages are saved for a person to look at.

#include "ui/mcp/WorkspaceMCPManagementView.h"

#include "platform/clipboard/SystemClipboard.h"
#include "services/mcpservers/WorkspaceMCPManager.h"
#include "services/timeline/ConcealedCopier.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/Gate.h"
#include "ui/mcp/CopyRow.h"
#include "ui/mcp/CreateKeyFlow.h"
#include "ui/mcp/CreateKeyForm.h"
#include "ui/mcp/KeyCreatedForm.h"
#include "ui/mcp/WorkspaceMCPKeyDetailView.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "ui/mcp/WorkspaceMCPToolCallReview.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

using namespace quorell;
using namespace quorell::test;

namespace {

const QByteArray kKeysPath = QByteArrayLiteral("/api/v1/mcp/workspace/tokens");
const QByteArray kCallsPath = QByteArrayLiteral("/api/v1/mcp/workspace/tool-calls");

// Each key gets the same single scope, tools:github:read. The access test depends on it: on k1's
// detail page the toggle for tools:slack:read therefore starts unchecked, and one click turns it
// on.
QJsonObject keysViewKey(const char *id, const char *wyrleId, const char *status, const char *label = "Editor")
{
    return QJsonObject{{QStringLiteral("id"), u8(id)}, {QStringLiteral("wyrle_id"), u8(wyrleId)},
        {QStringLiteral("label"), u8(label)}, {QStringLiteral("status"), u8(status)},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("tools:github:read")}}};
}

// The label is a JSON value and not a string so that a call can carry null, as c1 does. The token
// id is k1 for every call, whatever its wyrle, so a page has to sort calls by wyrle_id. The
// default arguments text holds markup characters on purpose; the approval test checks that they
// stay plain text.
QJsonObject keysViewCall(const char *id, const char *wyrleId, const QJsonValue &label, bool withArguments = true)
{
    QJsonObject call{{QStringLiteral("id"), u8(id)}, {QStringLiteral("token_id"), QStringLiteral("k1")},
        {QStringLiteral("token_label"), label}, {QStringLiteral("wyrle_id"), u8(wyrleId)},
        {QStringLiteral("tool"), QStringLiteral("github.create_issue")},
        {QStringLiteral("status"), QStringLiteral("approval_pending")},
        {QStringLiteral("argument_names"), QJsonArray{QStringLiteral("path"), QStringLiteral("mode")}},
        {QStringLiteral("created_at"), QStringLiteral("2026-12-01T09:00:00Z")}};
    if (withArguments)
        call.insert(QStringLiteral("arguments"), QStringLiteral("<b>title</b>: Launch"));
    return call;
}

// Holds what a page needs around it: a manager over the fixture's client, a recording announcer,
// the system clipboard and a copier on the fixture's clock. A test opens the page with open(),
// reaches widgets with top() and named(), and moves time with pass(). Tests that need other
// answers register them on the backend before the click that sends the request.
class WorkspaceMCPManagementViewTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because makeManager() dereferences its client. The clipboard
        // belongs to the whole process and outlives a test, so it is emptied here; otherwise a key
        // copied by one test could upset another's check that nothing was copied.
        APIClientFixture::SetUp();
        manager = makeManager();
        QGuiApplication::clipboard()->clear();
        // Four of the five keys belong to w1: k1 is active, k5 expired, k3 and k4 revoked. A page
        // for w1 thus has two live rows and a count of two revoked. Wyrle w2 has one key and one
        // waiting call, which show whether the page filters.
        serveLists(QJsonArray{keysViewKey("k1", "w1", "active"), keysViewKey("k2", "w2", "active", "Other"),
                       keysViewKey("k3", "w1", "revoked", "Old"), keysViewKey("k4", "w1", "revoked", "Older"),
                       keysViewKey("k5", "w1", "expired", "Lapsed")},
            QJsonArray{keysViewCall("c1", "w1", QJsonValue::Null), keysViewCall("c2", "w2", u8("Other"))});
    }

    void TearDown() override
    {
        // The page was built with references to the manager, announcer, copier and clipboard, so
        // it has to go before them. The pump then lets work queued by the closing run while the
        // fixture is still whole.
        sheet.reset();
        pumpEvents();
        APIClientFixture::TearDown();
    }

    // May be called again within a test to change what later reads get. The revoke test does so,
    // so that the list read after the delete has k1 as revoked.
    void serveLists(const QJsonArray &keys, const QJsonArray &calls)
    {
        backend.on("GET", kKeysPath).always(fake::Reply::json(keys));
        backend.on("GET", kCallsPath).always(fake::Reply::json(calls));
    }

    // The page for one wyrle (or every wyrle) in a sheet, loaded.
    WorkspaceMCPManagementView &open(std::optional<QString> wyrleId)
    {
        // The sheet builds its page through this factory, which also keeps a pointer to it, as the
        // tests need the page itself and its model. The id is captured by value because the
        // factory is stored in the sheet and may outlast this call's argument.
        sheet = std::make_unique<SettingsSheet>([this, wyrleId] {
            page = new WorkspaceMCPManagementView(services(), wyrleId);
            return page;
        });
        sheet->resize(640, 720);
        sheet->show();
        // The page pointer is tested first because it is null until the sheet has run the factory.
        // EXPECT is used here and not ASSERT, which returns without a value and can't compile in a
        // function that returns a reference.
        EXPECT_TRUE(pumpUntil([this] { return page && !page->model().isLoading(); }));
        pumpEvents();
        return *page;
    }

    // The model gets the real manager, but refreshing the key questions does nothing and no wyrle
    // is selected, so neither affects a result. The page's clock is the one the copier uses, so a
    // single pass() moves both the page's timed states and the clipboard's clearing.
    WorkspaceMCPKeysServices services()
    {
        return {
            .model = {.manager = *manager,
                .refreshKeyQuestions = []() -> QCoro::Task<void> { co_return; },
                .selectedWyrleId = [] { return std::optional<QString>(); }},
            .clock = clock,
            .announcer = announcer,
            .copier = copier,
            .clipboard = clipboard,
        };
    }

    // Null when the sheet's current page is of another type, so asserting the result also proves
    // that the expected page was pushed.
    template <typename W>
    W *top() const
    {
        return qobject_cast<W *>(sheet->currentPage());
    }

    // Searches the whole sheet and finds hidden widgets too. A null result means the widget was
    // not built; for one that is built but folded away, a test has to ask isVisible() as well.
    template <typename W = QWidget>
    W *named(const QString &name) const
    {
        return sheet->findChild<W *>(name);
    }

    // The first pump lets queued work start its timers before the clock moves; a timer started
    // after the advance would still have its full time to run. The second delivers what came due.
    void pass(std::chrono::milliseconds time)
    {
        pumpEvents();
        clock.advance(time);
        pumpEvents();
    }

    // With no request sent this gives an empty object, so a comparison fails with a readable
    // difference, where last() on an empty list would stop the run.
    QJsonObject lastBody(const char *method, const QByteArray &path) const
    {
        const QList<fake::Request> sent = backend.requests(method, path);
        return sent.isEmpty() ? QJsonObject{} : QJsonDocument::fromJson(sent.last().body).object();
    }

    const AppTheme theme;
    RecordingAnnouncer announcer;
    SystemClipboard clipboard;
    // Built from the clipboard, so it must stay declared after it: members are constructed in the
    // order of their declaration.
    WorkspaceTimelineRendering::ConcealedCopier copier{clipboard, clock};
    std::unique_ptr<WorkspaceMCPManager> manager;

    // Only w1 and w2 exist for the manager, which makes w9 in a later test a wyrle that is gone.
    // The two names turn up in the accessible names of the call rows. The role filter passes its
    // list through unchanged.
    std::unique_ptr<WorkspaceMCPManager> makeManager()
    {
        return std::make_unique<WorkspaceMCPManager>(WorkspaceMCPManager::Dependencies{
            .api = *client,
            .wyrles = [](CancellationToken) -> QCoro::Task<QList<Wyrle>> {
                co_return QList<Wyrle>{Wyrle{.id = u8("w1"), .name = u8("Launch")},
                    Wyrle{.id = u8("w2"), .name = u8("Research")}};
            },
            .roles = [](QString, CancellationToken) -> QCoro::Task<QList<Role>> {
                co_return QList<Role>{Role{.id = u8("r1"), .name = u8("Scout")}};
            },
            .visibleRoles = [](const QList<Role> &roles, const QString &) { return roles; },
        });
    }

    std::unique_ptr<SettingsSheet> sheet;
    // A QPointer, since the sheet deletes the page: it turns null by itself and does not dangle
    // after the sheet is reset.
    QPointer<WorkspaceMCPManagementView> page;
};

} // namespace

TEST_F(WorkspaceMCPManagementViewTest, APageForOneWyrleListsItsKeysAndWaitingCalls)
{
    open(u8("w1"));
    // Live keys keep the model's order, the expired one among them; the other wyrle's are left out.
    EXPECT_TRUE(named(u8("workspaceMCPKey-k1")));
    EXPECT_TRUE(named(u8("workspaceMCPKey-k5")));
    EXPECT_FALSE(named(u8("workspaceMCPKey-k2")));
    auto *revoked = named<QToolButton>(u8("workspaceMCPRevokedToggle"));
    ASSERT_TRUE(revoked);
    EXPECT_EQ(revoked->text(), u8("Revoked (2)"));
    // The toggle counts k3 and k4 while their list stays folded. The list has to exist already, as
    // the check reads its visibility straight from the lookup.
    EXPECT_FALSE(named(u8("workspaceMCPRevokedList"))->isVisible());
    // A call without a key label reads "Key"; only this wyrle's call waits here.
    EXPECT_TRUE(named(u8("workspaceMCPToolCall-c1")));
    EXPECT_FALSE(named(u8("workspaceMCPToolCall-c2")));
    // The name is put together from the tool, the key's label and the wyrle's name: c1 has a null
    // label, and its w1 is looked up as "Launch" in the manager's list.
    EXPECT_EQ(named<QPushButton>(u8("workspaceMCPToolCall-c1"))->accessibleName(),
        u8("github.create_issue, Key \u00B7 Launch"));
    saveGrab(*sheet, u8("workspace-mcp-keys"));
}

// A reload that brings the same keys and calls keeps their rows: the one
// under a person's pointer is not swapped for another as they click it.
TEST_F(WorkspaceMCPManagementViewTest, AReloadOfTheSameListsKeepsTheirRows)
{
    open(u8("w1"));
    // QPointers, because a deleted row turns them null. With a raw pointer, a new row allocated at
    // the same address would pass for the old one.
    const QPointer<QWidget> key = named(u8("workspaceMCPKey-k1"));
    const QPointer<QWidget> call = named(u8("workspaceMCPToolCall-c1"));
    ASSERT_TRUE(key);
    ASSERT_TRUE(call);
    // Counting requests shows that the load really reached the backend; rows that stay the same
    // would prove nothing if no list had been read again.
    const qsizetype loads = backend.requests().size();
    runTask(page->model().load());
    ASSERT_GT(backend.requests().size(), loads) << "read again";
    pumpEvents();
    EXPECT_EQ(named(u8("workspaceMCPKey-k1")), key.data());
    EXPECT_EQ(named(u8("workspaceMCPToolCall-c1")), call.data());
    EXPECT_TRUE(key->isVisible());
    EXPECT_TRUE(call->isVisible());
}

TEST_F(WorkspaceMCPManagementViewTest, AWyrleWithoutKeysSaysSoAndOneThatLeftCannotGetOne)
{
    // The id w9 is on none of the served keys and not among the manager's wyrles, so one page
    // gives both cases: an empty list, and a create that finds no wyrle.
    open(u8("w9"));
    EXPECT_TRUE(named(u8("workspaceMCPNoLiveKeys")));
    EXPECT_FALSE(named(u8("workspaceMCPRevokedKeys"))->isVisible());
    named<QAbstractButton>(u8("workspaceMCPCreateKey"))->click();
    // The refusal does not come with the click itself, hence the wait. A depth of 1 afterwards
    // means that no form was pushed over the keys page.
    ASSERT_TRUE(pumpUntil([this] { return page->alert() != nullptr; }));
    EXPECT_EQ(page->alert()->text(), u8("This wyrle is no longer available."));
    EXPECT_EQ(sheet->depth(), 1);
    page->alert()->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(pumpUntil([this] { return page->alert() == nullptr; }));
    // Answering the alert also clears the model's error, so that the same message is not left
    // behind to be shown again.
    EXPECT_FALSE(page->model().errorMessage());
}

TEST_F(WorkspaceMCPManagementViewTest, AnApprovedCallIsAnnouncedAndTheReviewCloses)
{
    // Without a wyrle id the page takes in every wyrle, which is why c2 of w2 has a row here and
    // had none on w1's page.
    open(std::nullopt);
    named<QPushButton>(u8("workspaceMCPToolCall-c2"))->click();
    auto *review = top<WorkspaceMCPToolCallReview>();
    ASSERT_TRUE(review);
    // Arguments are shown as the text they are, never as markup.
    auto *arguments = named<QLabel>(u8("workspaceMCPToolCallArguments"));
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->textFormat(), Qt::PlainText);
    EXPECT_EQ(arguments->text(), u8("<b>title</b>: Launch"));
    saveGrab(*sheet, u8("workspace-mcp-tool-call"));
    backend.on("POST", (kCallsPath + "/c2/approve")).always(fake::Reply::empty());
    // The second click comes before events are pumped, so the first answer cannot have been
    // handled yet. The review has to ignore it: the backend must see one POST and the announcer
    // one text.
    review->approveButton()->click();
    review->approveButton()->click();
    ASSERT_TRUE(pumpUntil([this] { return sheet->depth() == 1; }));
    EXPECT_EQ(backend.requests("POST", ((kCallsPath + "/c2/approve"))).size(), 1);
    EXPECT_EQ(announcer.texts(), QStringList{u8("Approved")});
}

TEST_F(WorkspaceMCPManagementViewTest, AnAnswerToACallNoLongerWaitingIsToldOnTheKeysPage)
{
    open(std::nullopt);
    named<QPushButton>(u8("workspaceMCPToolCall-c1"))->click();
    auto *review = top<WorkspaceMCPToolCallReview>();
    ASSERT_TRUE(review);
    QJsonObject answered = keysViewCall("c1", "w1", QJsonValue::Null);
    answered.insert(QStringLiteral("status"), QStringLiteral("approved"));
    backend.on("POST", (kCallsPath + "/c1/reject"))
        .always(fake::Reply::json(QJsonObject{{u8("detail"), u8("gone")}}, 409));
    // The list is changed before Deny is pressed. The refused POST answers 409, and the read that
    // follows finds c1 approved, which fits the message that the call is no longer waiting.
    backend.on("GET", kCallsPath).always(fake::Reply::json(QJsonArray{answered}));
    review->denyButton()->click();
    // Both conditions are awaited together: the review has to be popped, and the alert has to
    // belong to the page below it, since the review can't show one once it is gone.
    ASSERT_TRUE(pumpUntil([this] { return sheet->depth() == 1 && page->alert(); }));
    EXPECT_EQ(page->alert()->text(), u8("Your answer wasn't saved. The call is no longer waiting."));
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(WorkspaceMCPManagementViewTest, AMintSendsOnlyWhatWasChosenAndTheKeyIsCopiedConcealed)
{
    open(u8("w1"));
    named<QAbstractButton>(u8("workspaceMCPCreateKey"))->click();
    auto *flow = top<CreateKeyFlow>();
    ASSERT_TRUE(flow && flow->form());
    CreateKeyForm &form = *flow->form();
    pumpEvents();
    ASSERT_TRUE(form.createButton()->isEnabled());
    form.nameField()->setText(u8("  Road  "));
    // QLineEdit sends textEdited for a person's typing and not for setText(), so the signal is
    // sent by hand to let the form take the name.
    Q_EMIT form.nameField()->textEdited(form.nameField()->text());
    form.toolToggle(WorkspaceMCPToolAccess::mcpServers)->click();
    form.toolToggle(WorkspaceMCPToolAccess::githubRead)->click();
    // Switched on and off again, the messages toggle must leave nothing behind in the request.
    form.messagesToggle()->click();
    form.messagesToggle()->click();
    saveGrab(*sheet, u8("workspace-mcp-create-key"));
    QJsonObject key = keysViewKey("k9", "w1", "active", "Road");
    backend.on("POST", kKeysPath)
        .always(fake::Reply::json(QJsonObject{{u8("token"), u8("wmcp_secret_1")},
            {u8("server_url"), u8("https://mcp.example/mcp")}, {u8("metadata"), key}}));
    form.createButton()->click();
    ASSERT_TRUE(pumpUntil([flow] { return flow->created() != nullptr; }));
    // The spaces around "Road" are trimmed, and the 24 hours are sent although the test set no
    // lifetime. The scopes come with github first although mcpServers was clicked first; order
    // counts in a JSON array, while the order of an object's members does not.
    EXPECT_EQ(lastBody("POST", kKeysPath),
        QJsonDocument::fromJson(R"({"wyrle_id":"w1","label":"Road","ttl_hours":24,
            "tool_scopes":["tools:github:read","tools:mcp"]})")
            .object());
    // The new key leads the list before any reload.
    EXPECT_EQ(page->model().tokens().first().id, u8("k9"));

    KeyCreatedForm &created = *flow->created();
    pumpEvents();
    // Until the key is copied, Done is disabled and the sheet refuses to be dismissed, so a person
    // can't leave without the key by accident.
    EXPECT_FALSE(created.doneButton()->isEnabled());
    EXPECT_TRUE(sheet->isDismissalHeld());
    // The greyed Done says what it waits for, beside it.
    const auto copyFirst = [&created] {
        // Gives empty text both when the hint is missing and when it is hidden, so the later check
        // holds either way.
        const auto *hint = created.findChild<QLabel *>(u8("keyCreatedCopyFirst"));
        return hint && hint->isVisibleTo(&created) ? hint->text() : QString();
    };
    EXPECT_EQ(copyFirst(), u8("Copy the key to finish."));
    // The key's text can't be selected, so it can't be copied by selection past the concealed
    // copier.
    EXPECT_EQ(created.keyRow()->valueLabel()->textInteractionFlags(), Qt::NoTextInteraction);
    // The address is copied first to show that this does not count as copying the key: Done stays
    // disabled.
    created.addressRow()->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("https://mcp.example/mcp"));
    EXPECT_FALSE(created.doneButton()->isEnabled());
    created.keyRow()->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u8("wmcp_secret_1"));
    EXPECT_TRUE(created.keyRow()->showsCopied());
    EXPECT_TRUE(created.doneButton()->isEnabled());
    EXPECT_FALSE(sheet->isDismissalHeld());
    EXPECT_EQ(copyFirst(), QString());
    saveGrab(*sheet, u8("workspace-mcp-key-created"));
    // The two steps add up to 60 seconds from the copy. After 2 the row no longer says it was
    // copied; after 2 + 58 the copier has emptied the clipboard.
    pass(std::chrono::seconds(2));
    EXPECT_FALSE(created.keyRow()->showsCopied());
    pass(std::chrono::seconds(58));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    created.doneButton()->click();
    ASSERT_TRUE(pumpUntil([this] { return sheet->depth() == 1; }));
}

TEST_F(WorkspaceMCPManagementViewTest, AMintThatAnswersAfterItsFormClosedStillListsItsKey)
{
    open(u8("w1"));
    named<QAbstractButton>(u8("workspaceMCPCreateKey"))->click();
    auto *flow = top<CreateKeyFlow>();
    ASSERT_TRUE(flow);
    pumpEvents();
    const std::shared_ptr<fake::Gate> mint = backend.on("POST", kKeysPath).hold();
    flow->form()->createButton()->click();
    // Waiting for the request to arrive makes sure the form is closed in the middle of a mint, not
    // before one was sent. After the pop, flow must not be used again.
    ASSERT_TRUE(pumpUntil([&mint] { return mint->hasArrived(); }));
    sheet->pop();
    pumpEvents();
    mint->release(fake::Reply::json(QJsonObject{{u8("token"), u8("wmcp_secret_2")}, {u8("server_url"), u8("https://x")},
        {u8("metadata"), keysViewKey("k8", "w1", "active")}}));
    // The server made the key: the list shows it although its form is gone,
    // and its text goes nowhere.
    EXPECT_TRUE(pumpUntil([this] { return page->model().tokens().first().id == u8("k8"); }));
    EXPECT_EQ(sheet->depth(), 1);
    // SetUp emptied the clipboard, so text here could only have come from this mint.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(WorkspaceMCPManagementViewTest, ARefusedAccessChangeSaysSoAndTheRevokeEndsTheKey)
{
    open(u8("w1"));
    named<QPushButton>(u8("workspaceMCPKey-k1"))->click();
    auto *detail = top<WorkspaceMCPKeyDetailView>();
    ASSERT_TRUE(detail);
    pumpEvents();
    QCheckBox *slack = detail->accessToggle(u8("tools:slack:read"));
    ASSERT_TRUE(slack);
    // The pattern takes in just the toggles whose scope starts with "tools:", leaving out other
    // access toggles whose names go on differently.
    EXPECT_EQ(sheet->findChildren<QCheckBox *>(QRegularExpression(u8("^workspaceMCPKeyAccess-tools:"))).size(), 13);
    backend.on("PUT", (kKeysPath + "/k1/access")).always(fake::Reply::json(QJsonObject{{u8("detail"), u8("no")}}, 500));
    slack->click();
    // The toggle shows the new choice at once, before the backend has answered. When the 500 comes
    // it goes back to what the key still has.
    EXPECT_TRUE(slack->isChecked());
    ASSERT_TRUE(pumpUntil([detail] { return detail->detailModel().accessPhase() == ActionPhase::failed; }));
    pumpEvents();
    EXPECT_FALSE(slack->isChecked());
    // While the failed phase stands the toggle takes no clicks; two seconds on the clock end the
    // phase and enable it again.
    EXPECT_FALSE(slack->isEnabled());
    EXPECT_EQ(announcer.texts(), QStringList{WorkspaceMCPKeyDetailModel::accessFailedText});
    saveGrab(*sheet, u8("workspace-mcp-key-detail"));
    pass(std::chrono::seconds(2));
    EXPECT_TRUE(slack->isEnabled());

    backend.on("DELETE", (kKeysPath + "/k1")).always(fake::Reply::empty());
    // Served before the revoke is confirmed, so that a read following the DELETE can't bring k1
    // back as active.
    serveLists(QJsonArray{keysViewKey("k1", "w1", "revoked")}, QJsonArray{});
    detail->revokeButton()->click();
    ASSERT_TRUE(detail->revokeConfirmation());
    auto *confirm = detail->revokeConfirmation()->findChild<QPushButton *>(u8("workspaceMCPKeyRevokeConfirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    // The page stays open on the revoked key: its revoke button and access toggles are removed,
    // and the status text takes their part.
    ASSERT_TRUE(pumpUntil([this] { return named(u8("workspaceMCPKeyRevoke")) == nullptr; }));
    EXPECT_EQ(named<QLabel>(u8("workspaceMCPKeyStatusText"))->text(), u8("Revoked"));
    EXPECT_EQ(detail->accessToggle(u8("tools:slack:read")), nullptr);
    // The revoke's phase comes down on the clock.
    pass(std::chrono::seconds(2));
}
