// The texts derived from a task, as one table of tasks and what each shows.

#include "models/tasks/TaskItem.h"

#include "base/json/Document.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

namespace {

// A task read from its payload and further members, as the backend sends it.
TaskItem displayedTask(const QByteArray &payload, const QByteArray &more = {})
{
    // The pieces are joined as text: payload must be a complete JSON value, and more lands beside
    // it at the top level, so it has to start with a comma. The id, title and creation time are
    // fixed, and later tests expect "Fix login" and 10:00 UTC on 1 March.
    return json::decode<TaskItem>(R"({"id":"t1","title":"Fix login","created_at":"2025-03-01T10:00:00Z","payload":)"
        + payload + more + "}");
}

// Shared by several tests, whose expected texts contain its number, label names and link. It
// leaves out requested_by and on_you, and the review test relies on that.
const QByteArray githubPullRequest =
    R"({"source":"github","github":{"kind":"pull_request","repo":"web","number":12,)"
    R"("url":"https://github.com/acme/web/pull/12","labels":[{"name":"design","color":"red"},{"name":"urgent","color":"blue"}]}})";

// A nullopt member means that the task must show nothing there, which differs from an empty text.
// The members are filled by position, so their order has to match the rows.
struct DisplayCase
{
    const char *name;
    TaskItem task;
    std::optional<QString> label;
    std::optional<QString> kind;
    std::optional<QString> origin;
    std::optional<QString> linkApp;
};

// Wraps the text in an optional, so it can stand in the same columns as the absent values.
std::optional<QString> displayText(const char *value)
{
    return u8(value);
}

} // namespace

TEST(TaskDisplayText, SourceLabelsKindsAndLinks)
{
    const auto none = std::nullopt;
    // A GitHub item without a kind is called an issue, and without a number it loses all three
    // texts but keeps its link. Slack without a channel falls back to the app's name. A Drive task
    // shows no text although it has a file name, while a Drive mention does use it. Slack and
    // Linear mentions give only a link, even when an identifier is present. A mention without an
    // app gives no link either, despite its url.
    const DisplayCase cases[] = {
        {"github pull request", displayedTask(githubPullRequest), displayText("web#12"),
            displayText("GitHub pull request web#12"), displayText("web#12"), displayText("GitHub")},
        {"github issue without kind",
            displayedTask(R"({"source":"github","github":{"repo":"web","number":3,"url":"https://x"}})"),
            displayText("web#3"), displayText("GitHub issue web#3"), displayText("web#3"), displayText("GitHub")},
        {"github without number", displayedTask(R"({"source":"github","github":{"repo":"web","url":"https://x"}})"),
            none, none, none, displayText("GitHub")},
        {"linear", displayedTask(R"({"source":"linear","linear":{"identifier":"ENG-4","url":"https://x"}})"),
            displayText("ENG-4"), displayText("Linear issue ENG-4"), displayText("ENG-4"), displayText("Linear")},
        {"notion task", displayedTask(R"({"source":"notion","notion":{"database":"Roadmap","url":"https://x"}})"),
            displayText("Roadmap"), displayText("Notion task in Roadmap"), displayText("Roadmap"),
            displayText("Notion")},
        {"slack without channel", displayedTask(R"({"source":"slack","slack":{"url":"https://x"}})"),
            displayText("Slack"), displayText("Slack message in Slack"), displayText("Slack"), displayText("Slack")},
        {"slack direct message",
            displayedTask(R"({"source":"slack","slack":{"channel_label":"a direct message","url":"https://x"}})"),
            displayText("Slack direct message"), displayText("Slack message in a direct message"),
            displayText("Slack direct message"), displayText("Slack")},
        {"slack channel", displayedTask(R"({"source":"slack","slack":{"channel_label":"#design","url":"https://x"}})"),
            displayText("Slack #design"), displayText("Slack message in #design"), displayText("Slack #design"),
            displayText("Slack")},
        {"google drive task",
            displayedTask(R"({"source":"google_drive","google_drive":{"file_name":"Plan","url":"https://x"}})"), none,
            none, none, displayText("Google Drive")},
        {"github mention",
            displayedTask(
                R"({"source":"mention","mention":{"app":"github","repo":"web","number":7,"url":"https://x"}})"),
            displayText("web#7"), displayText("Mention in GitHub issue web#7"), displayText("Mentioned in web#7"),
            displayText("GitHub")},
        {"drive comment",
            displayedTask(
                R"({"source":"mention","mention":{"app":"google_drive","file_name":"Plan","url":"https://x"}})"),
            displayText("Plan"), displayText("Google Drive comment in Plan"), displayText("Comment in Plan"),
            displayText("Google Drive")},
        {"notion comment",
            displayedTask(
                R"({"source":"mention","mention":{"app":"notion","page_title":"Roadmap","url":"https://x"}})"),
            displayText("Roadmap"), displayText("Notion comment on Roadmap"), displayText("Comment in Roadmap"),
            displayText("Notion")},
        {"notion comment without page",
            displayedTask(R"({"source":"mention","mention":{"app":"notion","url":"https://x"}})"), none, none, none,
            displayText("Notion")},
        {"slack mention", displayedTask(R"({"source":"mention","mention":{"app":"slack","url":"https://x"}})"), none,
            none, none, displayText("Slack")},
        {"linear mention",
            displayedTask(R"({"source":"mention","mention":{"app":"linear","identifier":"ENG-1","url":"https://x"}})"),
            none, none, none, displayText("Linear")},
        {"mention without app", displayedTask(R"({"source":"mention","mention":{"url":"https://x"}})"), none, none,
            none, none},
        {"manual", displayedTask(R"({"source":"manual"})"), none, none, none, none},
    };
    for (const DisplayCase &c : cases) {
        // The checks inside the loop share the same source lines, so the row's name is what tells
        // a failing task apart.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.task.sourceLabel(), c.label);
        EXPECT_EQ(c.task.sourceKindText(), c.kind);
        EXPECT_EQ(c.task.mentionOriginText(), c.origin);
        // The link comes from the payload alone, whereas the three texts above are asked of the
        // whole task.
        const std::optional<TaskSourceLink> link = c.task.payload.sourceLink();
        // Reduces the link to its app name, so a missing link compares equal to a nullopt column.
        EXPECT_EQ(link ? std::optional<QString>(link->appName) : std::nullopt, c.linkApp);
        // Only a task with a link is sure to have an item to dereference here; the manual task has
        // neither a link nor an outside item in its payload.
        if (link) {
            EXPECT_EQ(link->url, c.task.payload.item->url);
        }
    }
}

TEST(TaskDisplayText, OriginLines)
{
    // The viewer is the id compared with created_by and may be absent. The origin is a plain text
    // because each row expects a line, even when little is known about the task.
    struct Case
    {
        TaskItem task;
        std::optional<QString> viewer;
        const char *origin;
    };
    // An outside label wins, so the last row shows "web#12" and not "Launch"; a GitHub item
    // without one falls back to its thread. Manual tasks compare created_by with the viewer: both
    // absent counts as "you", while only the creator absent counts as another member. A thread
    // belonging to someone else hides its title. For the other tasks a title gives "From Launch",
    // a bare thread_id an untitled thread, and neither a deleted one.
    const Case cases[] = {
        {displayedTask(R"({"source":"manual","created_by":"u1"})",
             R"(,"thread_title":"Launch","thread_is_anothers":true)"),
            u8("u1"), "Added by you \u00B7 In another member\u2019s thread"},
        {displayedTask(R"({"source":"manual","created_by":"u1"})", R"(,"thread_title":"Launch")"), u8("u1"),
            "Added by you \u00B7 Launch"},
        {displayedTask(R"({"source":"manual","created_by":"u2"})", R"(,"thread_is_anothers":false)"), u8("u1"),
            "Added by another member"},
        {displayedTask(R"({"source":"manual"})"), std::nullopt, "Added by you"},
        {displayedTask(R"({"source":"manual"})"), u8("u1"), "Added by another member"},
        {displayedTask(R"({"source":"linear"})", R"(,"thread_title":"Launch")"), u8("u1"), "From Launch"},
        {displayedTask("{}", R"(,"thread_id":"th1")"), u8("u1"), "From an untitled thread"},
        {displayedTask(R"({"source":"github","github":{"url":"https://x"}})"), u8("u1"), "From a deleted thread"},
        {displayedTask(githubPullRequest, R"(,"thread_title":"Launch")"), u8("u1"), "web#12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.task.originText(c.viewer), u8(c.origin));
}

TEST(TaskDisplayText, ReviewAndWriteBackLines)
{
    // With on_you absent the review counts as waiting for the viewer, and with requested_by absent
    // the line falls back to the impersonal wording.
    EXPECT_EQ(displayedTask(githubPullRequest).reviewWaitingText(),
        u8("Waiting for you \u00B7 Your review was requested"));
    // Once the task is closed there is nothing left to wait for, although the payload is
    // unchanged.
    EXPECT_EQ(displayedTask(githubPullRequest, R"(,"status":"closed")").reviewWaitingText(), std::nullopt);
    EXPECT_EQ(
        displayedTask(R"({"source":"github","github":{"kind":"pull_request","requested_by":"Ada","url":"https://x"}})")
            .reviewWaitingText(),
        u8("Waiting for you \u00B7 Ada asked for your review"));
    // An explicit false removes the line, unlike a missing on_you.
    EXPECT_EQ(displayedTask(R"({"source":"github","github":{"kind":"pull_request","on_you":false,"url":"https://x"}})")
                  .reviewWaitingText(),
        std::nullopt);
    // A mention inside a pull request isn't a review request, so the kind alone isn't enough: the
    // source has to be GitHub itself.
    EXPECT_EQ(
        displayedTask(R"({"source":"mention","mention":{"app":"github","kind":"pull_request","url":"https://x"}})")
            .reviewWaitingText(),
        std::nullopt);
    EXPECT_EQ(displayedTask(R"({"source":"github","github":{"kind":"issue","url":"https://x"}})").reviewWaitingText(),
        std::nullopt);

    // The writes_back flag is a member of the task, not of its payload. The wording depends on the
    // source, and no linked item is needed for it.
    EXPECT_EQ(displayedTask(R"({"source":"github"})", R"(,"writes_back":true)").writeBackText(),
        u8("The GitHub issue closes and reopens with this task. Its stage sets the issue's status in a GitHub project "
           "where GitHub allows it"));
    EXPECT_EQ(displayedTask(R"({"source":"linear"})", R"(,"writes_back":true)").writeBackText(),
        u8("The Linear issue moves with this task: To do, In progress, Review, Done"));
    // A missing flag behaves like false. The Slack task below has the flag set and still shows
    // nothing, so both the flag and a source with its own wording are required.
    EXPECT_EQ(displayedTask(R"({"source":"linear"})").writeBackText(), std::nullopt);
    EXPECT_EQ(displayedTask(R"({"source":"linear"})", R"(,"writes_back":false)").writeBackText(), std::nullopt);
    EXPECT_EQ(displayedTask(R"({"source":"slack"})", R"(,"writes_back":true)").writeBackText(), std::nullopt);
}

TEST(TaskDisplayText, DoneOnlyForTheExactWords)
{
    // The comparison is case-sensitive, so "Done" isn't done, and a task without a status counts
    // as not done.
    const std::pair<QByteArray, bool> cases[] = {{R"(,"status":"done")", true}, {R"(,"status":"closed")", true},
        {R"(,"status":"Done")", false}, {R"(,"status":"open")", false}, {"", false}};
    for (const auto &[status, done] : cases)
        EXPECT_EQ(displayedTask("{}", status).isDone(), done) << status.constData();
}

TEST(TaskDisplayText, PromptsForAgents)
{
    // The title is followed by one pair of brackets holding the kind text, the label names in
    // payload order and the link. Label colours don't appear.
    const QString pullRequest = u8("Fix login (GitHub pull request web#12, labels: design, urgent, "
                                   "https://github.com/acme/web/pull/12)");
    EXPECT_EQ(displayedTask(githubPullRequest).promptDescription(), pullRequest);
    // The opening sentence depends on the kind of task, and the description is appended unchanged.
    // A pull request gets the review opening, which also forbids changes.
    EXPECT_EQ(displayedTask(githubPullRequest).handoffPrompt(),
        u8("Please review this pull request for me and tell me what you find. Don't change it: ") + pullRequest);

    // Without a number there is no kind text: the bare title, still the review prompt.
    const TaskItem unnumbered =
        displayedTask(R"({"source":"github","github":{"kind":"pull_request","repo":"web","url":"https://x"}})");
    EXPECT_EQ(unnumbered.promptDescription(), u8("Fix login"));
    EXPECT_EQ(unnumbered.handoffPrompt(),
        u8("Please review this pull request for me and tell me what you find. Don't change it: Fix login"));

    // An empty label list leaves out the "labels:" part altogether, so the kind text is followed
    // directly by the link.
    const TaskItem noLabels = displayedTask(
        R"({"source":"linear","linear":{"identifier":"ENG-4","labels":[],"url":"https://linear.app/i/ENG-4"}})");
    EXPECT_EQ(noLabels.promptDescription(), u8("Fix login (Linear issue ENG-4, https://linear.app/i/ENG-4)"));
    EXPECT_EQ(noLabels.handoffPrompt(),
        u8("Please do this for me: Fix login (Linear issue ENG-4, https://linear.app/i/ENG-4)"));

    const TaskItem mention = json::decode<TaskItem>(
        R"({"id":"t2","created_at":"2025-03-01T10:00:00Z","payload":{"source":"mention","mention":)"
        R"({"app":"notion","page_title":"Roadmap","url":"https://notion.so/p"}}})");
    EXPECT_EQ(mention.handoffPrompt(),
        u8("Please tell me what this asks of me and draft a reply I could send: "
           "Untitled task (Notion comment on Roadmap, https://notion.so/p)"));
    // An empty payload still produces a usable prompt: the general opening and the bare title.
    EXPECT_EQ(displayedTask("{}").handoffPrompt(), u8("Please do this for me: Fix login"));
}

TEST(TaskDisplayText, SortDatesPreferTheOutsideItem)
{
    // This is the creation time that displayedTask writes into each task, so the two must change
    // together.
    const QDateTime created(QDate(2025, 3, 1), QTime(10, 0), QTimeZone::utc());
    const TaskItem bare = displayedTask("{}");
    EXPECT_EQ(bare.sourceCreatedAt(), created);
    // Without any update time the creation time is used, so there is still a date to sort by.
    EXPECT_EQ(bare.sourceUpdatedAt(), created);
    // The task's own updated_at replaces that fallback when the payload has no outside item.
    const TaskItem updated = displayedTask("{}", R"(,"updated_at":"2025-03-02T00:00:00Z")");
    EXPECT_EQ(updated.sourceUpdatedAt(), QDateTime(QDate(2025, 3, 2), QTime(0, 0), QTimeZone::utc()));
    // The task's update in 2025 is later than the item's in 2024, yet the item's date must win:
    // the choice goes by where the date comes from, not by which is newer.
    const TaskItem gathered = displayedTask(
        R"({"source":"github","github":{"url":"https://x","created_at":"2024-01-01T00:00:00Z","updated_at":"2024-02-01T00:00:00Z"}})",
        R"(,"updated_at":"2025-03-02T00:00:00Z")");
    EXPECT_EQ(gathered.sourceCreatedAt(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(gathered.sourceUpdatedAt(), QDateTime(QDate(2024, 2, 1), QTime(0, 0), QTimeZone::utc()));
}
