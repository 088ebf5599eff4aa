/*
 * Runs the agent form as a sheet over a window and checks how editing ends: by a save, a refusal,
 * a deletion, a cancel or a retried load. A test registers the replies it needs, then present()
 * opens the sheet and waits for its load, so a reply meant for the load must be in place before
 * that call. From there most steps are real key presses and clicks, followed by pumping until the
 * state changes. The finish callback and the dialog's closing both write to one event list, which
 * lets a test compare their order. The sheet deletes itself on closing, and its pointer turning
 * null marks the end.
 */
#include "ui/agents/AgentFormView.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/agents/AgentFormFixture.h"
#include "tests/ui/NamedSheets.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using test::u8;

// The form as a sheet over a window, on the real model against the fake backend.
class AgentFormViewTest : public test::AgentFormFixture
{
protected:
    void SetUp() override
    {
        AgentFormFixture::SetUp();
        accountsJson = {accountJson(u8("a-1"), u8("hermes"), u8("Hermes box"), u8("h-1"))};
        onHere = {u8("a-1")};
        catalogues[u8("a-1")] = modelsJson({u8("h-1")});
        // The name carries markup on purpose: drawn as rich text its tags would vanish, so the
        // tests can tell whether it is treated as plain text.
        backend.on("GET", "/api/v1/roles/{role_id}")
            .always(fake::Reply::json(roleJson(u8("r-1"), u8("<b>Scout</b>"),
                {{u8("provider_account_id"), u8("a-1")}, {u8("provider"), u8("hermes")}, {u8("model"), u8("h-1")}})));
        window.resize(900, 860);
        window.show();
        // A fatal failure here keeps the test body from running, so no sheet is opened over a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // After a test that closed its sheet this pointer is null and the delete does nothing.
        // After one that stopped early the sheet still exists, and it has to go before the base
        // class takes down what its model works with.
        delete sheet;
        AgentFormFixture::TearDown();
    }

    // Opens the sheet and returns it loaded, or loaded with a failure. The reference is valid
    // until the sheet closes; after that a test may look at the sheet pointer alone.
    AgentFormView &present(AgentFormMode mode)
    {
        sheet = new AgentFormView({.mode = std::move(mode),
                                      .onFinished =
                                          [this] {
                                              events.append(u8("finished"));
                                              // Records a widget that still has the focus when the
                                              // finish arrives. The expected lists have no such
                                              // entry, so a form that finishes in the middle of an
                                              // edit fails the comparison.
                                              if (QWidget *focused = QApplication::focusWidget())
                                                  events.append(u8("focus on ") + focused->objectName());
                                          }},
            services(), &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog emits this however it ends, so "closed" without "finished" before it means
        // the form was cancelled.
        QObject::connect(sheet.data(), &QDialog::finished, &window, [this] { events.append(u8("closed")); });
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        form = sheet->model().shared_from_this();
        EXPECT_TRUE(test::pumpUntil([this] { return !sheet->model().loading(); }));
        return *sheet;
    }

    // The clock is the fixture's own, so a test moves timed phases along by advancing it instead
    // of waiting in real time.
    AgentFormServices services()
    {
        return {
            .model = {.roles = *roles,
                .analytics = analytics.service(),
                .announcer = announcer,
                .clock = clock,
                .defaultWyrleId = [] { return std::optional<QString>(); },
                .cachedRoles = [](const QString &) { return std::optional<QList<Role>>(); }},
            .makeChoices = [this] { return makeChoices(); },
            .makeAddProviderKeySheet = test::namedAddProviderKeySheet(),
        };
    }

    QPushButton &button(const char *name) const
    {
        auto *found = sheet->findChild<QPushButton *>(QLatin1StringView(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }

    QLabel &label(const char *name) const { return *sheet->findChild<QLabel *>(QLatin1StringView(name)); }
    // The key goes to the sheet's window and not to a chosen widget, so Qt hands it to whatever
    // has the focus, as with a real key press.
    void press(Qt::Key key) { QTest::keyClick(sheet->windowHandle(), key); }

    // Members are built in this order and destroyed in reverse, so the theme is there before the
    // window and outlasts it.
    const test::AppTheme theme;
    QWidget window;
    QPointer<AgentFormView> sheet;
    QStringList events;
};

TEST_F(AgentFormViewTest, ReturnSavesAndTheFormClosesAfterItsFinish)
{
    // Holding the reply keeps the save running for as long as the test needs to look at the form
    // in that state.
    const auto held = backend.on("PUT", "/api/v1/roles/{role_id}").hold();
    AgentFormView &view = present(AgentFormMode::edit(u8("r-1")));
    // The 900 wide window leaves room for the full width; the failed load test covers a window
    // that doesn't.
    EXPECT_EQ(view.width(), AgentFormView::formWidth);
    EXPECT_EQ(label("agent-form-title").text(), u8("<b>Scout</b>"));
    // text() returns the raw string in either format, so this check is the one that shows the tags
    // are drawn as characters.
    EXPECT_EQ(label("agent-form-title").textFormat(), Qt::PlainText);
    EXPECT_TRUE(view.findChild<QScrollArea *>(u8("agent-form-sections"))->isVisible());
    EXPECT_TRUE(button("agent-form-save").isEnabled());
    test::grabAndSave(view, QStringLiteral("AgentFormEdit"));

    // A field being edited, as the sections hold them.
    auto *field = new QLineEdit(view.findChild<QScrollArea *>(u8("agent-form-sections"))->widget());
    // The name identifies this field in the event list: if it kept the focus, the list would read
    // "finished", "focus on typed-field", "closed".
    field->setObjectName(u8("typed-field"));
    field->show();
    field->setFocus();
    ASSERT_TRUE(test::pumpUntil([&] { return field->hasFocus(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    EXPECT_FALSE(button("agent-form-save").isEnabled());
    EXPECT_FALSE(button("agent-form-cancel").isEnabled());
    // Escape and close() reach a dialog by different ways, a key press and a close event, so both
    // are tried while the save is held.
    press(Qt::Key_Escape);
    view.close();
    EXPECT_TRUE(sheet && sheet->isVisible()) << "no way out while the save runs";
    test::grabAndSave(view, QStringLiteral("AgentFormSaving"));

    held->release(fake::Reply::json(roleJson(u8("r-1"), u8("Scout"))));
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet; }));
    EXPECT_EQ(events, (QStringList{u8("finished"), u8("closed")})) << "the editing ended before the finish";
}

TEST_F(AgentFormViewTest, AFailedSaveShowsItsLineAndEscapeThenCancels)
{
    backend.on("PUT", "/api/v1/roles/{role_id}")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("<i>Taken</i>")}}, 409));
    AgentFormView &view = present(AgentFormMode::edit(u8("r-1")));
    test::clickThroughWindow(button("agent-form-save"));
    ASSERT_TRUE(test::pumpUntil([&] { return label("agent-form-error").isVisible(); }));
    EXPECT_EQ(label("agent-form-error").text(), u8("<i>Taken</i>"));
    EXPECT_EQ(label("agent-form-error").textFormat(), Qt::PlainText);
    test::grabAndSave(view, QStringLiteral("AgentFormRefused"));
    // The failed phase shows for two seconds once its flash is waiting.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() > 0; }));
    // The wait above matters: had the clock moved before the flash was waiting on it, the two
    // seconds would have passed unnoticed and Save would stay disabled.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(test::pumpUntil([&] { return button("agent-form-save").isEnabled(); }));

    press(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet; }));
    // No "finished" comes before it: leaving after a refused save counts as a cancel.
    EXPECT_EQ(events, QStringList{u8("closed")});
    EXPECT_EQ(finishes, 0);
}

TEST_F(AgentFormViewTest, TheDeleteConfirmationNamesTheAgentAsTextAndDeletes)
{
    backend.on("DELETE", "/api/v1/roles/{role_id}").always(fake::Reply::empty());
    AgentFormView &view = present(AgentFormMode::edit(u8("r-1")));
    // The request is made on the model, and the box is looked up with no pumping in between, so it
    // has to be created within this call as a child of the form.
    view.model().requestDelete();
    auto *box = view.findChild<QMessageBox *>(u8("agent-form-delete-confirmation"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->text(), u8("Delete <b>Scout</b>?"));
    // A message box builds its own labels and by default guesses whether a text is rich, so each
    // label is checked and not just the text handed to the box.
    for (const QLabel *shown : box->findChildren<QLabel *>())
        EXPECT_EQ(shown->textFormat(), Qt::PlainText) << shown->text().toStdString();
    test::grabAndSave(*box, QStringLiteral("AgentFormDeleteConfirmation"));
    test::clickThroughWindow(*box->findChild<QPushButton *>(u8("agent-form-delete-confirm")));
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet; }));
    EXPECT_EQ(events, (QStringList{u8("finished"), u8("closed")}));
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent agents delete inline"), u8("result success")}));
}

TEST_F(AgentFormViewTest, AFailedLoadOffersTryAgain)
{
    // The failure is given once, so the retry below gets the fixture's usual accounts.
    backend.on("GET", "/api/v1/provider-accounts").once(fake::Reply::json(QJsonObject(), 503));
    // The window shrinks before the form opens, so the form has to fit itself to 420 and stay
    // within 396.
    window.resize(420, 760);
    AgentFormView &view = present(AgentFormMode::add(u8("w1")));
    EXPECT_LE(view.width(), 420 - 24) << "a narrow window gets a narrower form, not a clipped one";
    EXPECT_EQ(label("agent-form-title").text(), u8("New Agent"));
    QWidget *failure = view.findChild<QWidget *>(u8("agent-form-load-failure"));
    ASSERT_TRUE(failure && failure->isVisible());
    test::grabAndSave(view, QStringLiteral("AgentFormLoadFailed"));
    QPushButton *retry = failure->findChild<QPushButton *>();
    ASSERT_TRUE(retry);
    test::clickThroughWindow(*retry);
    ASSERT_TRUE(test::pumpUntil([&] { return view.findChild<QScrollArea *>(u8("agent-form-sections"))->isVisible(); }));
    EXPECT_FALSE(button("agent-form-save").isEnabled()) << "a new agent has no name yet";
}

} // namespace
} // namespace quorell
