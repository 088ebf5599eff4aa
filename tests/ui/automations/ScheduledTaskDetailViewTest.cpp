// One automation's page in its sheet, over the real API client and the fake
// backend on loopback, driven by clicks: what it shows for its plan and its
// grant, a holding taken out (its ids encoded in the path), a renewal, and a
// deletion after which nothing more is asked.

#include "ui/automations/ScheduledTaskDetailView.h"

#include "api/scheduledtasks/ScheduledTasksAPI.h"
#include "models/tasks/ExecutionSpec.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "services/scheduledtasks/ScheduledTaskService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/RecordedSurfaceViews.h"
#include "tools/fakebackend/Gate.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Builds the backend's answer for one automation. The slash in the id makes path encoding visible
// in the request, and the tags in the title show whether text is treated as markup. Status and
// plan are the two things the tests vary.
QJsonObject automationViewDetail(const char *status, bool withPlan)
{
    QJsonObject detail =
        object(R"({"id":"t/1","title":"Morning <b>digest</b>","prompt":"Sum up","schedule_type":"daily",
        "time_of_day":"08:30","timezone":"UTC","next_fire_at":"2026-12-31T08:30:00Z","is_active":true,
        "created_at":"2026-11-02T09:00:00Z","updated_at":"2026-11-02T09:00:00Z"})");
    // The grant starts with one connected app and one tool, with nothing under "removed". The
    // app's id has a slash too, for the same reason as the task's.
    QJsonObject automation{{u8("status"), u8(status)}, {u8("expires_at"), u8("2027-01-28T08:30:00Z")},
        {u8("holds"), object(R"({"provider_accounts":[],"connected_apps":[{"id":"app/1","name":"Drive"}],
            "mcp_servers":[],"tools":["web_search"],"removed":{"provider_accounts":[],"connected_apps":[],
            "mcp_servers":[]}})")}};
    detail.insert(u8("automation"), automation);
    if (withPlan) {
        // The second step has no note, so the plan page should give three texts for two steps.
        detail.insert(u8("execution_spec"), object(R"({"objective":"Sum up the day","dynamic_params":[],
            "tool_plan":[{"tool":"threads.search","note":"Yesterday's threads"},{"tool":"tasks.list"}]})"));
    }
    return detail;
}

class ScheduledTaskDetailViewTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base must run first: it makes the client that the next line dereferences.
        APIClientFixture::SetUp();
        tasks.emplace(ScheduledTaskService::Dependencies{.api = *client, .printLine = [](const QString &) {}});
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The sheet goes while the service, clock and recorders its page uses still exist, and the
    // pump lets work released by that finish. Deleting through a null QPointer does nothing, so a
    // test that has already lost its sheet is fine.
    void TearDown() override
    {
        delete sheet;
        pumpEvents();
    }

    // Wires the page to real calls. Loading and renewing go straight to the API functions; plan
    // edits, holdings, revocation and deletion go through the service. Each call moves its
    // arguments on, so a lambda must not use them afterwards.
    ScheduledTaskDetailView::Services services()
    {
        APIClient &api = *client;
        return {
            .fetchDetail =
                [&api](QString id, std::optional<QString> user, CancellationToken token) {
                    return fetchScheduledTaskDetail(std::move(id), std::move(user), api, std::move(token));
                },
            .updateExecutionSpec =
                [this](QString id, SetExecutionSpecRequest request, std::optional<QString> user,
                    CancellationToken token) {
                    return tasks->updateExecutionSpec(std::move(id), std::move(request), std::move(user),
                        std::move(token));
                },
            .reauthorize =
                [&api](QString id, std::optional<QString> user, CancellationToken token) {
                    // The nullopt is the optional argument between the id and the user; the test
                    // below expects the request body to carry no fields.
                    return reauthorizeScheduledTaskAutomation(std::move(id), std::nullopt, std::move(user), api,
                        std::move(token));
                },
            .setHold =
                [this](QString id, GrantItemKind kind, QString item, bool addBack, std::optional<QString> user,
                    CancellationToken token) {
                    return tasks->setAutomationHold(std::move(id), kind, std::move(item), addBack, std::move(user),
                        std::move(token));
                },
            .revokeGrant =
                [this](QString id, std::optional<QString> user, CancellationToken token) {
                    return tasks->revokeAutomationGrant(std::move(id), std::move(user), std::move(token));
                },
            .deleteTask =
                [this](QString id, std::optional<QString> user, CancellationToken token) {
                    return tasks->deleteTask(std::move(id), std::move(user), std::move(token));
                },
            .account = AccountHandle(*signedIn, accountLife.token()),
            .changes = changes,
            .analytics = analytics.service(),
            .announcer = announcer,
            .clock = clock,
        };
    }

    // The page is made inside the callback given to the sheet, so `page` may be null until that
    // has run, and the wait checks it first. The callbacks write to `events`, whose order the
    // tests compare.
    ScheduledTaskDetailView &open()
    {
        sheet = openSettingsSheet(window, [this]() -> QWidget * {
            page = new ScheduledTaskDetailView(u8("t/1"), services(),
                {.onChanged = [this] { events.append(u8("changed")); },
                    .onDeleted = [this] { events.append(u8("deleted")); }});
            return page;
        });
        EXPECT_TRUE(pumpUntil([this] { return page && page->isVisible(); }));
        return *page;
    }

    // Finds by name among visible widgets only, because a sheet with several pages can hold hidden
    // ones. Null means nothing of that name is on show, which the tests use as a result in itself.
    // It dereferences the sheet, so open() must come first.
    template <typename T = QWidget>
    T *shown(const char *name) const
    {
        for (T *widget : sheet->findChildren<T *>(QString::fromLatin1(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Scrolled into view and pressed, as a person does.
    void press(const char *name)
    {
        QWidget *target = shown(name);
        // ASSERT leaves only this function: the test that called press() carries on with the
        // failure recorded.
        ASSERT_TRUE(target) << name;
        // On a page without the visible form there is nothing to scroll, and the press goes ahead.
        if (auto *form = shown<QScrollArea>("automation-detail-form"))
            form->ensureWidgetVisible(target);
        // Scrolling moves the target, so pending layout and scroll events run before its position
        // is used for the click.
        pumpEvents();
        clickThroughWindow(*target);
    }

    // Compares the target exactly as it went over the wire, still percent-encoded, so a wrongly
    // encoded id counts as zero.
    int requestsTo(const char *method, const char *target) const
    {
        int count = 0;
        for (const fake::Request &request : backend.requests()) {
            if (request.method == method && request.target == target)
                ++count;
        }
        return count;
    }

    AppTheme theme;
    QWidget window;
    QPointer<SettingsSheet> sheet;
    QPointer<ScheduledTaskDetailView> page;
    RecordedSurfaceViews analytics;
    RecordingAnnouncer announcer;
    AutomationChanges changes;
    CancellationSource accountLife;
    // Made once the client is.
    std::optional<ScheduledTaskService> tasks;
    // "changed" and "deleted", in the order the page reported them.
    QStringList events;
};

} // namespace

TEST_F(ScheduledTaskDetailViewTest, ThePageShowsThePlanAndGrantTakesAHoldingOutAndRenewsOverTheWire)
{
    // The first load is held open so that the loading state can be seen; an immediate reply could
    // arrive before the check. Loads after it get the ordinary answer set on the next line.
    const std::shared_ptr<fake::Gate> firstLoad = backend.on("GET", "/api/v1/scheduled-tasks/{id}").hold();
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(automationViewDetail("active", true)));
    open();
    EXPECT_TRUE(shown("automation-loading"));
    ASSERT_TRUE(pumpUntil([&] { return firstLoad->hasArrived(); }));
    firstLoad->release(fake::Reply::json(automationViewDetail("active", true)));
    ASSERT_TRUE(pumpUntil([&] { return shown("automation-detail-form") != nullptr; }));
    // The slash of "t/1" becomes %2F; left bare it would split the id into two path segments.
    EXPECT_EQ(backend.requests().first().target, "/api/v1/scheduled-tasks/t%2F1");
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("automation-runs"))->text(), u8("Daily at 08:30"));
    EXPECT_EQ(shown<QPlainTextEdit>("automation-objective")->toPlainText(), u8("Sum up the day"));
    // Nothing has been edited since the load, so there is nothing to save.
    EXPECT_FALSE(shown<QPushButton>("automation-save")->isEnabled());
    // "Encrypted until " is exactly 16 characters. The date after it is left out of the
    // comparison.
    EXPECT_EQ(shown<QLabel>("automation-encryption-status")->text().left(16), u8("Encrypted until "));
    EXPECT_TRUE(shown("automation-revoke"));
    EXPECT_FALSE(shown("automation-refresh-failed"));
    saveGrab(*sheet, u8("automation-detail"));

    // The plan page, then back.
    press("automation-planned-tools");
    ASSERT_TRUE(pumpUntil([&] { return shown("AutomationPlanView") != nullptr; }));
    QStringList planTexts;
    for (QLabel *label : shown("AutomationPlanView")->findChildren<QLabel *>()) {
        // The page has other labels as well, so only those sitting directly in a step's widget are
        // collected.
        if (label->parentWidget()->objectName().startsWith(u8("automation-plan-step:")))
            planTexts.append(label->text());
    }
    EXPECT_EQ(planTexts, (QStringList{u8("threads.search"), u8("Yesterday's threads"), u8("tasks.list")}));
    saveGrab(*sheet, u8("automation-plan"));
    // Goes back to the detail page; the wait that follows is needed before its rows can be pressed
    // again.
    sheet->pop();

    // What it can use: Drive taken out, its id one encoded segment.
    ASSERT_TRUE(pumpUntil([&] { return shown("automation-what-it-can-use") != nullptr; }));
    press("automation-what-it-can-use");
    ASSERT_TRUE(pumpUntil([&] { return shown("GrantHoldingsView") != nullptr; }));
    // The answer after the removal: Drive moves from connected_apps to the same list under
    // "removed". toObject() returns a copy, so the changed grant has to be inserted back into the
    // detail.
    QJsonObject removed = automationViewDetail("active", true);
    QJsonObject automation = removed.value(u8("automation")).toObject();
    automation.insert(u8("holds"), object(R"({"provider_accounts":[],"connected_apps":[],"mcp_servers":[],
        "tools":["web_search"],"removed":{"provider_accounts":[],"connected_apps":[{"id":"app/1","name":"Drive"}],
        "mcp_servers":[]}})"));
    removed.insert(u8("automation"), automation);
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}/automation/holds/{kind}/{resource}")
        .always(fake::Reply::json(removed));
    // The load is changed along with the DELETE, so a reload after the removal cannot bring Drive
    // back.
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(removed));
    QPushButton *remove = shown<QPushButton>("grant-item-button");
    ASSERT_TRUE(remove);
    // The row may not accept a press at once, and a click on a disabled button would be lost.
    ASSERT_TRUE(pumpUntil([&] { return remove->isEnabled(); }));
    clickThroughWindow(*remove);
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts() == QStringList{u8("Removed Drive")}; }));
    // Both ids are encoded, each staying one segment, and the kind travels as connected_app. A
    // count of 1 also rules out a repeated request.
    EXPECT_EQ(requestsTo("DELETE", "/api/v1/scheduled-tasks/t%2F1/automation/holds/connected_app/app%2F1"), 1);
    ASSERT_TRUE(pumpUntil([&] {
        // Looked up afresh on each pass, because the row's button may have been replaced when the
        // holding moved.
        QPushButton *button = shown<QPushButton>("grant-item-button");
        return button && button->text() == u8("Add Back");
    }));
    saveGrab(*sheet, u8("automation-holdings"));
    sheet->pop();

    // An expired grant renewed.
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(automationViewDetail("expired", true)));
    // Reloads through the model and not by a click, to bring the expired status in.
    page->model().retry();
    ASSERT_TRUE(pumpUntil([&] {
        // The label may be absent while the page reloads, so it is tested before its text is read.
        return shown<QLabel>("automation-encryption-status")
            && shown<QLabel>("automation-encryption-status")->text() == u8("Paused: authorization expired");
    }));
    EXPECT_FALSE(shown("automation-what-it-can-use"));
    backend.on("POST", "/api/v1/scheduled-tasks/{id}/automation/reauthorize")
        .always(fake::Reply::json(automationViewDetail("active", true)));
    // Set before the press, so that a reload following the renewal does not report the grant as
    // expired again.
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::json(automationViewDetail("active", true)));
    ASSERT_TRUE(pumpUntil([&] { return shown<QPushButton>("automation-reauthorize")->isEnabled(); }));
    press("automation-reauthorize");
    ASSERT_TRUE(
        pumpUntil([&] { return requestsTo("POST", "/api/v1/scheduled-tasks/t%2F1/automation/reauthorize") == 1; }));
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(), QJsonObject());
    ASSERT_TRUE(pumpUntil(
        [&] { return shown<QLabel>("automation-encryption-status")->text().startsWith(u8("Encrypted until ")); }));
    saveGrab(*sheet, u8("automation-encryption"));
    // The page runs on the fake clock, so the time the finished renewal stays on show passes only
    // when the test moves it. Without this step the phase might not get back to idle.
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil(
        [&] { return page->model().phase(ScheduledTaskDetailModel::Phase::reauthorize) == ActionPhase::idle; }));
    // One for the removed holding and one for the renewal. Opening, visiting the plan and retrying
    // the load report nothing.
    EXPECT_EQ(events, (QStringList{u8("changed"), u8("changed")}));
}

TEST_F(ScheduledTaskDetailViewTest, AFirstLoadThatFailsOffersTryAgainAndADeletionAsksFirstThenLoadsNothingMore)
{
    // The first request fails and those after it succeed, so pressing the button must send a
    // second request to get past the error.
    backend.on("GET", "/api/v1/scheduled-tasks/{id}")
        .once(fake::Reply::empty(500))
        .always(fake::Reply::json(automationViewDetail("none", false)));
    open();
    ASSERT_TRUE(pumpUntil([&] { return shown("automation-unavailable") != nullptr; }));
    saveGrab(*sheet, u8("automation-unavailable"));
    QPushButton *tryAgain = nullptr;
    // The button is found by being visible, not by name; with several visible, the last would be
    // taken.
    for (QPushButton *button : shown("automation-unavailable")->findChildren<QPushButton *>()) {
        if (button->isVisible())
            tryAgain = button;
    }
    ASSERT_TRUE(tryAgain);
    clickThroughWindow(*tryAgain);
    ASSERT_TRUE(pumpUntil([&] { return shown("automation-no-plan") != nullptr; }));
    EXPECT_EQ(shown<QLabel>("automation-encryption-status")->text(), u8("Not encrypted"));
    // With status "none" there is no grant to renew or revoke, so neither button is on show.
    EXPECT_FALSE(shown("automation-reauthorize"));
    EXPECT_FALSE(shown("automation-revoke"));
    EXPECT_FALSE(shown<QPushButton>("automation-create-plan")->isEnabled());
    saveGrab(*sheet, u8("automation-no-plan"));

    // Only the DELETE is new: the GET would still answer, so a reload after the deletion would
    // show up in the request count below.
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}").always(fake::Reply::empty(204));
    press("automation-delete");
    QPointer<QMessageBox> confirmation;
    ASSERT_TRUE(pumpUntil([&] {
        // Searched from the window, not from the sheet, and repeated because the question may not
        // open at once. The QPointer turns null if the box is deleted.
        confirmation = window.findChild<QMessageBox *>(QStringLiteral("automation-delete-confirmation"));
        return confirmation && confirmation->isVisible();
    }));
    // The tags in the title must come out as the characters they are, so the text is checked along
    // with the box's plain format.
    EXPECT_EQ(confirmation->informativeText(), u8("Delete \"Morning <b>digest</b>\"? This cannot be undone."));
    EXPECT_EQ(confirmation->textFormat(), Qt::PlainText);
    confirmation->findChild<QPushButton *>(QStringLiteral("automation-confirm"))->click();
    // The order matters: the change is reported before the deletion.
    ASSERT_TRUE(pumpUntil([&] { return events == QStringList{u8("changed"), u8("deleted")}; }));
    // The count is taken once the deletion has been reported. After another round of events it
    // must be the same, which shows that the page does not load the task it has just deleted.
    const qsizetype asked = backend.requests().size();
    pumpEvents();
    EXPECT_EQ(backend.requests().size(), asked);
    EXPECT_EQ(requestsTo("DELETE", "/api/v1/scheduled-tasks/t%2F1"), 1);
    // A single attempt: the intent names the action and where it came from, and the result follows
    // it.
    EXPECT_EQ(analytics.attemptLines(), (QStringList{u8("intent automations delete inline"), u8("result success")}));
}

} // namespace quorell::test
