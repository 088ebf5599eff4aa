// One MCP server's page on screen, over the servers list read from the
// backend on loopback: its status and address, its tools four at a time,
// the wyrles that use it, and the removal's confirmation. A grab is saved
// for a person to look at.

#include "ui/mcp/MCPServerDetailView.h"

#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tests/support/DefaultLocale.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/StatusDot.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/mcp/MCPServerListModel.h"
#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include <QtCore/QJsonArray>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace quorell::test {
namespace {

// The server as the list endpoint would send it, with tools named tool_1 up to the count asked
// for. Its id "s1" is part of the DELETE path used below, and its name "Files" appears in the
// removal's title.
QJsonObject mcpDetailServer(const char *status, int tools, QJsonArray usedIn)
{
    QJsonArray cached;
    for (int i = 1; i <= tools; ++i)
        cached.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("tool_%1").arg(i)},
            {QStringLiteral("description"), QString()}});
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")}, {QStringLiteral("name"), QStringLiteral("Files")},
        {QStringLiteral("server_url"), QStringLiteral("https://files.example/mcp")},
        {QStringLiteral("transport"), QStringLiteral("sse")}, {QStringLiteral("auth_type"), QStringLiteral("none")},
        {QStringLiteral("status"), QString::fromUtf8(status)}, {QStringLiteral("cached_tools"), cached},
        {QStringLiteral("used_in"), usedIn}};
}

// Tests call open() once and then work on the page it returns. The sheet and the page are held
// through QPointer, which turns null when the widget is deleted, so teardown also works after a
// page has popped itself.
class MCPServerDetailViewTest : public ClientServicesFixture
{
protected:
    void TearDown() override
    {
        // The sheet goes while the model is still held, so nothing on screen outlives what it
        // shows. Deleting a null pointer does nothing, which covers a test that never opened a
        // sheet.
        delete sheet.data();
        // Moves the model's clock forward so that work due within three seconds runs now, while
        // the model still exists, and not after the reset.
        clock.advance(std::chrono::seconds(3));
        pumpEvents();
        model.reset();
        pumpEvents();
    }

    // The default names are not in alphabetical order, so a page that sorted them would be
    // noticed.
    MCPServerDetailView &open(QJsonObject server,
        QList<Wyrle> wyrles = {{.id = QStringLiteral("w1"), .name = QStringLiteral("Studio")},
            {.id = QStringLiteral("w2"), .name = QStringLiteral("Atelier")}})
    {
        // Set before the page is built, so that texts joined or formatted by locale come out the
        // same on every machine. The optional keeps it in force until the fixture is destroyed.
        locale.emplace(QLocale(QLocale::English, QLocale::UnitedStates));
        // The answer has to be in place before shown(), as the wait below depends on this server
        // arriving.
        backend.on("GET", "/api/v1/mcp-servers").always(fake::Reply::json(QJsonArray{server}));
        model = MCPServerListModel::make({.servers = mcpServers(), .clock = clock});
        model->shown();
        // Expected and not asserted, because gtest's ASSERT macros return without a value and this
        // function returns a reference. The first() call further down relies on the list not being
        // empty.
        EXPECT_TRUE(pumpUntil([this] { return !model->servers().servers().isEmpty(); }));
        window.resize(720, 700);
        window.show();
        // The sheet starts on an empty page, giving depth 1. The detail page comes on top of it,
        // so depth 1 later means that it has popped.
        sheet = openSettingsSheet(window, [] { return new QWidget; });
        pumpUntil([this] { return sheet->depth() == 1; });
        page = new MCPServerDetailView(model->servers().servers().first(), wyrles, model);
        sheet->push(page);
        pumpEvents();
        return *page;
    }

    QStringList shownTexts(const QString &name) const
    {
        QStringList texts;
        for (QLabel *label : page->findChildren<QLabel *>(name)) {
            // Visibility is judged up to the page and not beyond, so labels in a hidden section
            // are left out whatever the state of the window.
            if (label->isVisibleTo(page))
                texts.append(label->text());
        }
        return texts;
    }

    // Declared before the window, so it is destroyed after it.
    AppTheme theme;
    QWidget window;
    std::shared_ptr<MCPServerListModel> model;
    QPointer<SettingsSheet> sheet;
    QPointer<MCPServerDetailView> page;
    std::optional<test::ScopedDefaultLocale> locale;
};

TEST_F(MCPServerDetailViewTest, FourToolsAtFirstThenAllAndTheWyrlesInTheirOrder)
{
    // "gone" is an id that none of the given wyrles has. It gets no row in the list of users, but
    // it does change what the removal says.
    MCPServerDetailView &view =
        open(mcpDetailServer("error", 5, {QStringLiteral("w1"), QStringLiteral("gone"), QStringLiteral("w2")}));
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerTool")).size(), 4);
    auto *all = view.findChild<QPushButton *>(QStringLiteral("mcpServerShowAllTools"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->text(), QStringLiteral("Show All 5"));
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerUsedInWyrle")),
        (QStringList{QStringLiteral("Studio"), QStringLiteral("Atelier")}));
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerStatus")), QStringList{QStringLiteral("Can't connect")});
    EXPECT_TRUE(view.findChild<QLabel *>(QStringLiteral("mcpServerAddress"))->textInteractionFlags()
        & Qt::TextSelectableByMouse);
    // Saved before the click, so the picture shows the short list together with its button.
    grabAndSave(*sheet, QStringLiteral("mcp-server-detail"));
    QTest::mouseClick(all, Qt::LeftButton, {}, all->rect().center());
    pumpEvents();
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerTool")).size(), 5);
    // findChild finds hidden widgets too, so null means the button has left the page and not
    // merely been hidden. The pointer taken above must not be used from here on.
    EXPECT_FALSE(view.findChild<QPushButton *>(QStringLiteral("mcpServerShowAllTools")));

    // An id the list does not know: every wyrle loses the tools.
    QTest::mouseClick(view.removeButton(), Qt::LeftButton, {}, view.removeButton()->rect().center());
    // Asserted because the checks that follow read through this pointer.
    ASSERT_TRUE(view.removeConfirmation());
    EXPECT_EQ(view.removeConfirmation()->text(), QStringLiteral("Remove Files?"));
    EXPECT_EQ(view.removeConfirmation()->informativeText(),
        QStringLiteral("Agents in every wyrle that uses it lose its tools."));
    view.removeConfirmation()->button(QMessageBox::Cancel)->click();
    pumpEvents();
    // Cancelling must not reach the backend at all.
    EXPECT_TRUE(backend.requests("DELETE", "/api/v1/mcp-servers/s1").isEmpty());
}

TEST_F(MCPServerDetailViewTest, FourToolsNeedNoButtonAndAServerNoWyrleUsesSaysSo)
{
    // Four is the limit itself: all of them fit, so there is nothing left for a button to show.
    MCPServerDetailView &view = open(mcpDetailServer("connected", 4, {}));
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerTool")).size(), 4);
    EXPECT_FALSE(view.findChild<QPushButton *>(QStringLiteral("mcpServerShowAllTools")));
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerNotUsed")), QStringList{QStringLiteral("Not on in any wyrle")});

    // Removed while shown: the page pops back to the one below.
    backend.on("DELETE", "/api/v1/mcp-servers/s1").always(fake::Reply::empty(204));
    // The delete is answered with an empty 204, so the page learns that it worked from the status
    // alone.
    QTest::mouseClick(view.removeButton(), Qt::LeftButton, {}, view.removeButton()->rect().center());
    ASSERT_TRUE(view.removeConfirmation());
    EXPECT_EQ(view.removeConfirmation()->informativeText(), QStringLiteral("No wyrle uses this server."));
    // Found by object name, so the test does not depend on the button's wording.
    view.removeConfirmation()->findChild<QPushButton *>(QStringLiteral("mcpServerRemoveConfirm"))->click();
    // The request is asynchronous, so the pop is waited for and not expected right after the
    // click.
    ASSERT_TRUE(pumpUntil([this] { return sheet->depth() == 1; }));
    // The stubbed list would still answer with this server, so an empty list also shows that no
    // later read has put it back.
    EXPECT_TRUE(model->servers().servers().isEmpty());
}

// The names in the order of their composed scalars, whatever form they
// came in: a decomposed "Étude" is no "E" word, and "Zeta" comes before both.
TEST_F(MCPServerDetailViewTest, TheRemovalNamesTheWyrlesInTheOrderOfTheirComposedTexts)
{
    // "E" followed by a combining accent, two code points that compose to the single U+00C9.
    const QString decomposedEtude = QStringLiteral("E\u0301tude");
    MCPServerDetailView &view =
        open(mcpDetailServer("connected", 1, {QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}),
            {{.id = QStringLiteral("w1"), .name = decomposedEtude},
                {.id = QStringLiteral("w2"), .name = QStringLiteral("Zeta")},
                {.id = QStringLiteral("w3"), .name = QStringLiteral("\u00C9cole")}});
    QTest::mouseClick(view.removeButton(), Qt::LeftButton, {}, view.removeButton()->rect().center());
    ASSERT_TRUE(view.removeConfirmation());
    // Composed, both accented names start with U+00C9, which lies after "Z" at U+005A, and then
    // "c" comes before "t". Compared as written, the decomposed name would start with a plain "E"
    // and come first. The sentence still shows it in its own form, as composing is for ordering
    // only.
    EXPECT_EQ(view.removeConfirmation()->informativeText(),
        QStringLiteral("Agents in Zeta, \u00C9cole, and ") + decomposedEtude + QStringLiteral(" lose its tools."));
    view.removeConfirmation()->button(QMessageBox::Cancel)->click();
    pumpEvents();
}

TEST_F(MCPServerDetailViewTest, AServerWithoutToolsHasNoToolsSection)
{
    MCPServerDetailView &view = open(mcpDetailServer("pending", 0, {QStringLiteral("w1")}));
    // The section exists even without tools and is hidden, so the test looks at its visibility and
    // not at whether it can be found.
    auto *tools = view.findChild<QWidget *>(QStringLiteral("mcpServerTools"));
    ASSERT_TRUE(tools);
    EXPECT_FALSE(tools->isVisibleTo(&view));
    EXPECT_EQ(shownTexts(QStringLiteral("mcpServerStatus")), QStringList{QStringLiteral("Checking")});
}

} // namespace
} // namespace quorell::test
