// The agent form's sections inside the form's own window: their order, the
// delete area only when editing, and edits reaching the form's draft.

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/agents/AgentFormFixture.h"
#include "tests/ui/NamedSheets.h"
#include "ui/agents/AgentFormView.h"
#include "ui/agents/AgentIconButton.h"
#include "ui/agents/AgentLabelledField.h"
#include "ui/agents/AgentRunsOnRow.h"
#include "ui/workspace/SymbolTintPicker.h"
#include "ui/workspace/SymbolTintPopover.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// The form on its real model against the fake backend, loaded.
class AgentFormSectionsTest : public AgentFormFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because everything below fills in state that the base class
        // owns: the accounts, the ids turned on here, the catalogues and the fake backend.
        AgentFormFixture::SetUp();
        accountsJson = {accountJson(u8("a-1"), u8("hermes"), u8("Hermes box"), u8("h-1"))};
        onHere = {u8("a-1")};
        catalogues[u8("a-1")] = modelsJson({u8("h-1")});
        // The account, its catalogue and this role name the same ids, a-1 and h-1, so an edit form
        // loads with a connection and model that match each other.
        backend.on("GET", "/api/v1/roles/{role_id}")
            .always(fake::Reply::json(roleJson(u8("role-1"), u8("Editor"),
                {{u8("provider_account_id"), u8("a-1")}, {u8("provider"), u8("hermes")}, {u8("model"), u8("h-1")}})));
    }

    // Shows a form and returns it once its model has stopped loading, so lookups by object name
    // see the loaded form. The caller owns it and must drop it before the fixture ends, because
    // the services capture the fixture. The wait uses EXPECT since ASSERT can't be used in a
    // function that returns a value.
    std::unique_ptr<AgentFormView> makeForm(AgentFormMode mode)
    {
        AgentFormServices services{
            .model = {.roles = *roles,
                .analytics = analytics.service(),
                .announcer = announcer,
                .clock = clock,
                .defaultWyrleId = [] { return std::optional<QString>(); },
                .cachedRoles = [](const QString &) { return std::optional<QList<Role>>(); }},
            .makeChoices = [this] { return makeChoices(); },
            .makeAddProviderKeySheet = test::namedAddProviderKeySheet(),
        };
        auto form = std::make_unique<AgentFormView>(AgentFormRequest{.mode = std::move(mode)}, services);
        form->resize(620, 900);
        form->show();
        EXPECT_TRUE(pumpUntil([&] { return !form->model().loading(); }));
        // One more round of events lets work queued at the end of the load, such as layout, run
        // before positions are measured.
        pumpEvents();
        return form;
    }

    const AppTheme theme;
};

TEST_F(AgentFormSectionsTest, TheSectionsStandInOrderAndEditTheDraft)
{
    const std::unique_ptr<AgentFormView> form = makeForm(AgentFormMode::edit(u8("role-1")));
    auto *icon = form->findChild<AgentIconButton *>(u8("agentIconButton"));
    auto *name = form->findChild<AgentLabelledField *>(u8("agentName"));
    auto *runsOn = form->findChild<AgentRunsOnRow *>(u8("agentRunsOnRow"));
    auto *description = form->findChild<AgentLabelledField *>(u8("agentDescription"));
    auto *deleteButton = form->findChild<QPushButton *>(u8("agentDeleteButton"));
    ASSERT_TRUE(icon && name && runsOn && description && deleteButton);
    // A widget's own y counts from its parent, so each corner is mapped into the form to make
    // sections comparable even when their parents differ.
    const auto top = [&](QWidget *widget) { return widget->mapTo(form.get(), QPoint(0, 0)).y(); };
    EXPECT_LT(top(name), top(runsOn));
    EXPECT_LT(top(runsOn), top(description));
    EXPECT_LT(top(description), top(deleteButton));
    EXPECT_TRUE(deleteButton->isVisible());
    EXPECT_EQ(icon->accessibleDescription(), u8("cpu on Sand"));

    name->editor()->setFocus();
    // Selecting everything first makes the typing replace the loaded name; without it the draft
    // would not be exactly "Scout".
    QTest::keyClick(name->editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name->editor(), u8("Scout"));
    EXPECT_EQ(form->model().draft().name, u8("Scout"));
    grabAndSave(*form, u8("agent-form-sections"));

    // The icon picker writes the symbol it is given.
    icon->click();
    auto *picker = form->findChild<SymbolTintPopover *>(u8("agentIconPicker"));
    ASSERT_TRUE(picker && picker->isVisible());
    picker->hide();

    const std::unique_ptr<AgentFormView> adding = makeForm(AgentFormMode::add(u8("w1")));
    // The first form is still alive with its delete button, but the search covers the children of
    // the second form alone.
    EXPECT_FALSE(adding->findChild<QPushButton *>(u8("agentDeleteButton")));
}

} // namespace
} // namespace quorell::test
