// A wyrle's MCP servers page on screen over the backend on loopback, in the
// sheet that opens it: its servers with their switches and access pickers,
// a switch the person turns, and a server added through the form pushed on
// the same sheet. A grab of the page is saved for a person to look at.

#include "ui/connections/WyrleMCPServersView.h"

#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/Gate.h"
#include "ui/connections/WyrleMCPServerSection.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SecureFieldWithPaste.h"
#include "ui/mcp/AddMCPServerForm.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connections/WyrleMCPServersModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace quorell::test {
namespace {

// Opens a wyrle's MCP servers page in a settings sheet and checks it against a scripted backend.
// The tests replace the served list as they go, so a later load sees other servers than the first
// one did. Answers can also be held back or fail, which lets a test look at the page while a
// change is under way and after it is undone. The last test follows an add from the pushed form
// through creating the server, turning it on and testing it, to the reloaded list.
const QByteArray kWyrleMCPViewList = QByteArrayLiteral("/api/v1/wyrles/w1/mcp-servers");

// Builds one entry of the served list. access_mode is put in only for a server that is on, so a
// server that is off reaches the page with no access chosen.
QJsonObject wyrleMCPViewServer(const char *id, const char *name, bool on, const char *status, int tools)
{
    QJsonObject server{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QString::fromUtf8(name)},
        {QStringLiteral("status"), QString::fromUtf8(status)}, {QStringLiteral("tool_count"), tools},
        {QStringLiteral("on"), on}};
    if (on)
        server.insert(QStringLiteral("access_mode"), QStringLiteral("read_write"));
    return server;
}

class WyrleMCPServersViewTest : public ClientServicesFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        window.resize(720, 640);
        window.show();
    }

    // Deletes the sheet first, which does nothing if a test never opened one, as the pointer is
    // then null. Moving the clock three seconds on and pumping events lets waits that are due in
    // that time finish while the fixture's members still exist.
    void TearDown() override
    {
        delete sheet.data();
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
    }

    // May be called again in the middle of a test: later loads then get the new list. The retry
    // and add tests rely on this.
    void serveList(QJsonArray servers)
    {
        backend.on("GET", kWyrleMCPViewList)
            .always(fake::Reply::json(
                QJsonObject{{QStringLiteral("servers"), servers}, {QStringLiteral("kept_from_before"), false}}));
    }

    // Returns the page once its first list has loaded, so serveList must come first. A test of a
    // failing load can't use this, because the list it waits for never arrives.
    WyrleMCPServersView &open()
    {
        Wyrle wyrle;
        wyrle.id = QStringLiteral("w1");
        wyrle.name = QStringLiteral("Studio");
        sheet = openSettingsSheet(window, [this, wyrle]() -> QWidget * {
            page = new WyrleMCPServersView(wyrle,
                {.wyrleServers = wyrleMCPServers(), .servers = mcpServers(), .clock = clock});
            return page;
        });
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and so works only
        // in a void function. The page is tested for null first because the factory sets it.
        EXPECT_TRUE(pumpUntil([this] { return page && page->model().list().has_value(); }));
        pumpEvents();
        return *page;
    }

    // Declared before the window, so it is set up before any widget and outlives them.
    AppTheme theme;
    QWidget window;
    // Both are guarded pointers that turn null when the widget is deleted, so neither is left
    // dangling once the sheet is gone.
    QPointer<SettingsSheet> sheet;
    QPointer<WyrleMCPServersView> page;
};

TEST_F(WyrleMCPServersViewTest, ServersShowTheirSwitchStatusAndAccessAndASwitchIsTurned)
{
    // The first name holds markup to show that it is not rendered, and its count of 1 asks for the
    // singular "1 tool". The second server reports 3 tools along with an error, and its line must
    // give the error and not the count.
    serveList({wyrleMCPViewServer("s1", "Docs <b>Search</b>", true, "connected", 1),
        wyrleMCPViewServer("s2", "Tickets", false, "error", 3)});
    WyrleMCPServersView &view = open();
    WyrleMCPServerSection *docs = view.section(QStringLiteral("s1"));
    WyrleMCPServerSection *tickets = view.section(QStringLiteral("s2"));
    ASSERT_TRUE(docs && tickets);
    EXPECT_TRUE(docs->toggle()->isChecked());
    EXPECT_TRUE(docs->accessPicker()->isVisible());
    EXPECT_EQ(docs->accessPicker()->currentText(), QStringLiteral("Read and make changes"));
    EXPECT_EQ(docs->accessPicker()->accessibleName(), QStringLiteral("Agents can, Docs <b>Search</b>"));
    EXPECT_EQ(docs->statusLine()->text(), QStringLiteral("1 tool"));
    EXPECT_FALSE(tickets->toggle()->isChecked());
    EXPECT_FALSE(tickets->accessPicker()->isVisible());
    EXPECT_EQ(tickets->statusLine()->text(), QStringLiteral("Can't connect. Test it in Settings."));
    // Names are shown as typed, never as markup.
    for (QLabel *label : docs->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Only the last server has the texts under the list.
    EXPECT_TRUE(docs->section()->footerLabel()->isHidden());
    EXPECT_TRUE(tickets->section()->footerLabel()->text().startsWith(QStringLiteral("Agents in Studio can use only")));
    grabAndSave(*sheet, QStringLiteral("wyrle-mcp-servers"));

    // Holds the answer back, so the state between the click and the reply lasts long enough to be
    // checked.
    const std::shared_ptr<fake::Gate> put = backend.on("PUT", "/api/v1/wyrles/w1/mcp-servers/s2").hold();
    QTest::mouseClick(tickets->toggle(), Qt::LeftButton, {}, tickets->toggle()->rect().center());
    // Shown at once, at Read, and the section waits for the answer.
    EXPECT_TRUE(tickets->toggle()->isChecked());
    EXPECT_TRUE(tickets->accessPicker()->isVisible());
    // The served entry for s2 had no access_mode, so the picker has to start at the lesser access.
    EXPECT_EQ(tickets->accessPicker()->currentText(), QStringLiteral("Read"));
    EXPECT_FALSE(tickets->section()->isEnabled());
    // The request has to be in before it is answered; the checks above therefore ran with no reply
    // given.
    ASSERT_TRUE(pumpUntil([&] { return put->hasArrived(); }));
    put->release(fake::Reply::empty(500));
    ASSERT_TRUE(pumpUntil([&] { return view.errorAlert() && view.errorAlert()->isVisible(); }));
    EXPECT_EQ(view.errorAlert()->informativeText(), QStringLiteral("That couldn't be changed. Try again later."));
    // The section is looked up again by id, so the checks hold even if the page has rebuilt its
    // sections since the click. The switch must be back to off, as the backend refused the change.
    ASSERT_TRUE(pumpUntil([&] { return view.section(QStringLiteral("s2"))->section()->isEnabled(); }));
    EXPECT_FALSE(view.section(QStringLiteral("s2"))->toggle()->isChecked());
    // Closing the alert must also clear the model's message, or the error would outlast the
    // person's answer to it.
    view.errorAlert()->defaultButton()->click();
    EXPECT_TRUE(pumpUntil([&] { return !view.model().errorMessage(); }));
}

TEST_F(WyrleMCPServersViewTest, AFailedFirstLoadOffersTryAgain)
{
    // Fails one load only; the list served further down answers the retry.
    backend.on("GET", kWyrleMCPViewList).once(fake::Reply::empty(500));
    Wyrle wyrle;
    wyrle.id = QStringLiteral("w1");
    wyrle.name = QStringLiteral("Studio");
    // Opens the sheet directly, because open() expects a list and this load has to fail.
    sheet = openSettingsSheet(window, [this, wyrle]() -> QWidget * {
        page = new WyrleMCPServersView(wyrle,
            {.wyrleServers = wyrleMCPServers(), .servers = mcpServers(), .clock = clock});
        return page;
    });
    ASSERT_TRUE(pumpUntil([this] { return page && page->model().loadFailed(); }));
    auto *retry = page->findChild<QAbstractButton *>(QStringLiteral("wyrleMCPServersRetry"));
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    // Has to come before the click, so that the retry finds a list to load.
    serveList({});
    QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    ASSERT_TRUE(pumpUntil([this] { return page->model().list().has_value(); }));
    EXPECT_FALSE(retry->isVisible());
    // An empty list counts as loaded: the retry button goes away and no section takes its place.
    EXPECT_TRUE(page->findChildren<WyrleMCPServerSection *>().isEmpty());
}

TEST_F(WyrleMCPServersViewTest, AServerAddedOnThePushedFormIsTurnedOnHere)
{
    serveList({});
    WyrleMCPServersView &view = open();
    QTest::mouseClick(view.addButton(), Qt::LeftButton, {}, view.addButton()->rect().center());
    auto *form = qobject_cast<AddMCPServerForm *>(sheet->currentPage());
    ASSERT_TRUE(form);
    // Two pages deep: the servers page with the form on top of it.
    EXPECT_EQ(sheet->depth(), 2);
    EXPECT_FALSE(form->addButton()->isEnabled());
    EXPECT_FALSE(form->tokenField()->isVisible());
    form->authTypePicker()->setCurrentIndex(1);
    // QComboBox sends activated only when a person picks an entry, not from setCurrentIndex, so
    // the test emits it for the form to react.
    Q_EMIT form->authTypePicker()->activated(1);
    EXPECT_TRUE(form->tokenField()->isVisible());
    EXPECT_EQ(form->tokenField()->label(), QStringLiteral("Token"));
    // Back to the first kind, which hides the need for a token, so that address and name are
    // enough to enable Add.
    form->authTypePicker()->setCurrentIndex(0);
    Q_EMIT form->authTypePicker()->activated(0);

    QTest::keyClicks(qobject_cast<QLineEdit *>(form->addressField()->editor()),
        QStringLiteral("https://mcp.tickets.example"));
    QTest::keyClicks(qobject_cast<QLineEdit *>(form->nameField()->editor()), QStringLiteral("Tickets"));
    ASSERT_TRUE(form->addButton()->isEnabled());
    grabAndSave(*sheet, QStringLiteral("add-mcp-server-form"));

    // The id s9 in this answer is what the page must use next: the PUT and the test request below
    // are both registered under it.
    backend.on("POST", "/api/v1/mcp-servers")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("s9")},
                                    {QStringLiteral("name"), QStringLiteral("Tickets")},
                                    {QStringLiteral("server_url"), QStringLiteral("https://mcp.tickets.example")},
                                    {QStringLiteral("transport"), QStringLiteral("streamable_http")},
                                    {QStringLiteral("auth_type"), QStringLiteral("none")},
                                    {QStringLiteral("status"), QStringLiteral("pending")}},
            201));
    backend.on("PUT", "/api/v1/wyrles/w1/mcp-servers/s9").once(fake::Reply::empty(204));
    // The load after the test is the one that lists the new server, so the
    // test ends only once the whole add has settled, not with it in flight.
    backend.on("POST", "/api/v1/mcp-servers/s9/test").once([this](const fake::Request &) {
        // The list changes only when the test request arrives. A load made before that still gets
        // the empty list, so s9 showing up proves that the page loaded again afterwards.
        serveList({wyrleMCPViewServer("s9", "Tickets", true, "connected", 0)});
        return fake::Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
    });
    QTest::mouseClick(form->addButton(), Qt::LeftButton, {}, form->addButton()->rect().center());
    // The form leaves the sheet by itself after the add, which brings the depth from 2 back to 1.
    ASSERT_TRUE(pumpUntil([&] { return sheet->depth() == 1; }));
    EXPECT_EQ(sheet->currentPage(), &view);
    ASSERT_TRUE(pumpUntil([&] { return backend.requests("POST", "/api/v1/mcp-servers/s9/test").size() == 1; }));
    // Checked once the test request is in, so the server must have been turned on before it was
    // tested, and just once.
    EXPECT_EQ(backend.requests("PUT", "/api/v1/wyrles/w1/mcp-servers/s9").size(), 1);
    // Waits for the save to end as well as for the list, since either one alone could be true
    // while the other is still under way.
    ASSERT_TRUE(pumpUntil([&] {
        const std::optional<WyrleMCPServers> &list = view.model().list();
        return !view.model().isSaving(QStringLiteral("s9")) && list && list->servers.size() == 1
            && list->servers.first().id == QStringLiteral("s9");
    }));
    EXPECT_EQ(view.model().errorMessage(), std::nullopt);
}

} // namespace
} // namespace quorell::test
