/*
 * Checks the work trace view from its text rules up to the painted widget and the sheet around it.
 * The first tests call static helpers with hand-built traces, so label, summary and trace-choice
 * rules are tested without any widget. The fixture tests put traces into the streaming manager's
 * records, place a view on a host widget and read the result back through object names. Updates
 * reach the view only after the event loop has run, so a change has to be followed by a pump
 * before it is read. A test that seeds records must create the manager first, since the helper
 * that stores traces uses it directly.
 */
#include "ui/message/WorkTraceView.h"

#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/design/DesignTestSupport.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/WorkTraceRows.h"
#include "ui/message/WorkTraceSheet.h"
#include "viewmodels/message/WorkTraceModel.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cmath>

namespace quorell {
namespace {

using Kind = WorkTrace::Step::Kind;
using Outcome = TurnTraceStep::Outcome;

// A fixed UTC base keeps differences exact in any local time zone: traceTime(95) is 95 seconds
// after traceTime(0).
QDateTime traceTime(int seconds)
{
    return QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC).addSecs(seconds);
}

// Outcome, duration, offset and counts keep their defaults, so a test sets only what it checks.
// The default count must read as a single call, or plain texts would gain a call count.
WorkTrace::Step traceStep(qint64 id, Kind kind, const QString &text)
{
    return WorkTrace::Step{.id = id, .kind = kind, .text = text};
}

// Without a finish the trace counts as still running. The set of ids starts with the turn's own
// id, and a test can insert further ids that the trace should answer to.
WorkTrace traceOf(const QString &turnId, std::optional<int> startedAt, std::optional<int> finishedAt)
{
    WorkTrace trace;
    trace.turnId = turnId;
    trace.turnIds = {turnId};
    if (startedAt)
        trace.startedAt = traceTime(*startedAt);
    if (finishedAt)
        trace.finishedAt = traceTime(*finishedAt);
    return trace;
}

TEST(WorkTraceViewTexts, StepLabelsNameTheKindOutcomeAndDuration)
{
    struct Case
    {
        Kind kind;
        std::optional<Outcome> outcome;
        std::optional<double> duration;
        qint64 count;
        qint64 failedCount;
        const char16_t *label;
    };
    // The failed number appears only when some but not all calls failed: 2 of 5 gives "2 failed",
    // while 5 of 5, or 7 of 2, gives just "failed". Durations are rounded, with one second as the
    // least: 0.3 becomes 1 second and 59.6 becomes 60 seconds, 89 is 1 minute but 90 is 2 minutes.
    // Kinds other than tool ignore outcome and duration.
    const Case cases[] = {
        {Kind::update, Outcome::failed, 5, 1, 1, u"Update"},
        {Kind::runMessage, std::nullopt, std::nullopt, 1, 0, u"Update"},
        {Kind::said, Outcome::failed, 5, 1, 0, u"Wrote"},
        // A running tool shows no duration, even with one.
        {Kind::tool, Outcome::running, 12, 1, 0, u"Tool \u00B7 running"},
        {Kind::tool, Outcome::failed, 3, 5, 2, u"Tool \u00B7 2 failed \u00B7 3 seconds"},
        {Kind::tool, Outcome::failed, std::nullopt, 5, 5, u"Tool \u00B7 failed"},
        {Kind::tool, Outcome::failed, 89, 2, 7, u"Tool \u00B7 failed \u00B7 1 minute"},
        {Kind::tool, Outcome::succeeded, 0.3, 1, 0, u"Tool \u00B7 1 second"},
        {Kind::tool, Outcome::succeeded, 59.6, 1, 0, u"Tool \u00B7 60 seconds"},
        {Kind::tool, std::nullopt, 90, 1, 0, u"Tool \u00B7 2 minutes"},
        {Kind::tool, Outcome::succeeded, 3725, 1, 0, u"Tool \u00B7 1 hour, 2 minutes"},
        {Kind::tool, std::nullopt, std::nullopt, 1, 0, u"Tool"},
        // A duration the formatter cannot write leaves the separator alone.
        {Kind::tool, Outcome::succeeded, std::nan(""), 1, 0, u"Tool \u00B7 "},
    };
    for (const Case &c : cases) {
        WorkTrace::Step step = traceStep(1, c.kind, QStringLiteral("grep"));
        step.outcome = c.outcome;
        step.duration = c.duration;
        step.count = c.count;
        step.failedCount = c.failedCount;
        // The expected text is read up to its terminating zero, so every label in the table has to
        // be a complete UTF-16 literal.
        EXPECT_EQ(WorkTraceView::stepLabel(step), QString::fromUtf16(c.label));
    }
}

TEST(WorkTraceViewTexts, SeveralCallsAreCountedInTheTextAndItsSpokenLabel)
{
    WorkTrace::Step step = traceStep(1, Kind::tool, QStringLiteral("read_file"));
    EXPECT_EQ(WorkTraceView::stepText(step), QStringLiteral("read_file"));
    EXPECT_EQ(WorkTraceView::stepAccessibilityLabel(step), QStringLiteral("read_file"));
    // From here the same step stands for three calls. The count is written with a multiplication
    // sign on screen but spelled out as "3 calls" for speech, so the two helpers must differ.
    step.count = 3;
    EXPECT_EQ(WorkTraceView::stepText(step), QStringLiteral("read_file \u00D7 3"));
    EXPECT_EQ(WorkTraceView::stepAccessibilityLabel(step), QStringLiteral("read_file, 3 calls"));

    EXPECT_EQ(WorkTraceView::taskAccessibilityLabel({QStringLiteral("1"), QStringLiteral("Ship"), true}),
        QStringLiteral("Done: Ship"));
    EXPECT_EQ(WorkTraceView::taskAccessibilityLabel({QStringLiteral("2"), QStringLiteral("Test"), false}),
        QStringLiteral("Not done: Test"));
}

TEST(WorkTraceViewTexts, SummaryAndPlaceholderFollowTheTraceAndItsFinish)
{
    // Reasoning alone counts as content: this trace has no steps or tasks, yet it must suppress
    // the placeholder.
    WorkTrace reasoningOnly = traceOf(QStringLiteral("turn"), 0, std::nullopt);
    reasoningOnly.reasoning = {QStringLiteral("Looked first")};
    struct Case
    {
        const char *name;
        std::optional<WorkTrace> trace;
        QString summary;
        // An empty optional means that no placeholder is wanted at all, which is different from an
        // empty text.
        std::optional<QString> placeholder;
    };
    // Worked time is the finish minus the start, rounded like a step's duration: 150 seconds is
    // 2.5 minutes and reads "3 minutes". A finish at 10 with a start at 60 gives minus 50, which
    // is raised to 1 second. Without a start there is nothing to subtract, so only "Finished"
    // remains.
    const Case cases[] = {
        {"no trace", std::nullopt, QStringLiteral("Nothing to show yet."), QStringLiteral("Nothing to show yet.")},
        {"running, empty", traceOf(QStringLiteral("turn"), 0, std::nullopt),
            QStringLiteral("Not finished \u00B7 updates live"), QStringLiteral("Nothing to show yet.")},
        {"finished, empty", traceOf(QStringLiteral("turn"), 0, 150), QStringLiteral("Worked 3 minutes"),
            QStringLiteral("No steps were recorded.")},
        {"finished without a start", traceOf(QStringLiteral("turn"), std::nullopt, 150), QStringLiteral("Finished"),
            QStringLiteral("No steps were recorded.")},
        {"finished before it started", traceOf(QStringLiteral("turn"), 60, 10), QStringLiteral("Worked 1 second"),
            QStringLiteral("No steps were recorded.")},
        {"running, reasoning only", reasoningOnly, QStringLiteral("Not finished \u00B7 updates live"), std::nullopt},
    };
    for (const Case &c : cases) {
        // The row's name is streamed into the failure message, since the loop would otherwise not
        // tell which case broke.
        EXPECT_EQ(WorkTraceView::summaryText(c.trace), c.summary) << c.name;
        EXPECT_EQ(WorkTraceView::placeholderText(c.trace), c.placeholder) << c.name;
    }
}

TEST(WorkTraceViewTexts, TheLastTraceCoveringTheTurnIsCurrent)
{
    WorkTrace finished = traceOf(QStringLiteral("turn-2"), 0, 10);
    finished.reasoning = {QStringLiteral("finished copy")};
    WorkTrace live = traceOf(QStringLiteral("turn-2"), 0, std::nullopt);
    live.turnIds.insert(QStringLiteral("message-9"));
    // Order matters here: both later entries cover turn-2, and the search must prefer the last
    // one. Swapping them would make the finished copy current.
    const QList<WorkTrace> traces{traceOf(QStringLiteral("turn-1"), 0, 5), finished, live};

    EXPECT_EQ(WorkTraceModel::currentTrace(traces, QStringLiteral("turn-2")), live);
    // This id is only in the live trace's set and is not its main turn id, so the lookup has to
    // consult the whole set.
    EXPECT_EQ(WorkTraceModel::currentTrace(traces, QStringLiteral("message-9")), live);
    EXPECT_EQ(WorkTraceModel::currentTrace(traces, QStringLiteral("turn-1")), traces.first());
    EXPECT_EQ(WorkTraceModel::currentTrace(traces, QStringLiteral("turn-3")), std::nullopt);
    EXPECT_EQ(WorkTraceModel::currentTrace({}, QStringLiteral("turn-1")), std::nullopt);
}

// The host owns the placed view, and the view owns its model, which works on the manager held by
// the base fixture. Tests usually create the manager, store traces, then place the view; later
// changes go through the records again, so the same view has to follow them.
class WorkTraceViewTest : public test::StreamingManagerFixture
{
protected:
    // The widgets go first, while the base fixture still stands, because the view's model was
    // built on its manager. Deleting a null host is harmless for tests that placed nothing.
    void TearDown() override
    {
        delete host;
        test::StreamingManagerFixture::TearDown();
    }

    // Creates a manager only if the test has not done so, which keeps records seeded beforehand.
    // The host pointer is overwritten, so a test that places a second view must delete the old
    // host first.
    WorkTraceView &place(const QString &turnId = test::sessionTurnA, ColorScheme scheme = ColorScheme::light)
    {
        if (!manager)
            makeManager();
        host = new QWidget;
        // The scheme is set before the view exists, so the view is built under the colours the
        // test asks for.
        appTheme.setScheme(scheme);
        host->setAutoFillBackground(true);
        auto *view =
            new WorkTraceView(std::make_unique<WorkTraceModel>(
                                  WorkTraceTarget{.threadId = test::sessionThread, .turnId = turnId}, *manager),
                host);
        view->setGeometry(0, 0, 360, 520);
        host->resize(360, 520);
        host->show();
        // Lets pending show and layout work run, so that callers can read visibility and geometry
        // at once.
        test::pumpEvents();
        return *view;
    }

    // Replaces the thread's finished traces and lets the manager say so.
    void keepTraces(const QList<WorkTrace> &traces)
    {
        manager->records().finishedTraces.insert(test::sessionThread, traces);
        // This setter is called for the announcement it causes, so it comes after the insert:
        // whoever reads the records in response must find the new traces.
        manager->records().setStoppedTurns({});
        test::pumpEvents();
    }

    // A label that is missing and one that is hidden both give "<hidden>", which keeps them apart
    // from a visible label with empty text. Visibility is judged relative to the given widget, so
    // that widget need not be on screen itself.
    static QString textOf(const QWidget &view, const char *name)
    {
        const auto *label = view.findChild<QLabel *>(QString::fromLatin1(name));
        return label && label->isVisibleTo(&view) ? label->text() : QStringLiteral("<hidden>");
    }

    // Lists the visible direct children of a section without its title. The result is sorted by
    // position because findChildren follows the order of the child list, which says nothing about
    // where a reused row now stands.
    static QStringList rowNames(const QWidget &section)
    {
        QStringList names;
        for (QWidget *row : section.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (row->isVisibleTo(&section) && row->objectName() != QLatin1String("work-trace-section-title"))
                names.append(row->objectName());
        // In layout order, top to bottom.
        std::sort(names.begin(), names.end(), [&section](const QString &a, const QString &b) {
            // Rows are looked up again by name, so names have to be unique within the section.
            return section.findChild<QWidget *>(a)->y() < section.findChild<QWidget *>(b)->y();
        });
        return names;
    }

    // The section widget must exist even while hidden, because the lookup result is used directly.
    static bool sectionShown(const QWidget &view, const char *name)
    {
        return view.findChild<QWidget *>(QString::fromLatin1(name))->isVisibleTo(&view);
    }

    // Gives the name a screen reader would get, or an empty string when the row has no accessible
    // interface.
    static QString spoken(QWidget *row)
    {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(row);
        return element ? element->text(QAccessible::Name) : QString();
    }

    test::AppTheme appTheme;
    // Null until a test needs a window. Whatever is parented to it is destroyed with it.
    QWidget *host = nullptr;
};

TEST_F(WorkTraceViewTest, WithoutATraceBothLinesSayThereIsNothingYet)
{
    // No trace was stored and no session started, so the lookup finds nothing for this id.
    WorkTraceView &view = place(QStringLiteral("turn-unknown"));
    EXPECT_EQ(textOf(view, "work-trace-summary"), QStringLiteral("Nothing to show yet."));
    EXPECT_EQ(textOf(view, "work-trace-placeholder"), QStringLiteral("Nothing to show yet."));
    for (const char *section : {"work-trace-steps", "work-trace-reasoning", "work-trace-tasks"})
        EXPECT_FALSE(sectionShown(view, section)) << section;
}

TEST_F(WorkTraceViewTest, OnlySectionsWithRowsAreShownInTheirOrder)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, 95);
    trace.reasoning = {QStringLiteral("Check the logs first"), QStringLiteral("Then the config")};
    keepTraces({trace});
    WorkTraceView &view = place();

    // 95 seconds is about 1.6 minutes, which rounds up to 2.
    EXPECT_EQ(textOf(view, "work-trace-summary"), QStringLiteral("Worked 2 minutes"));
    EXPECT_TRUE(test::unnamedScrollStopsIn(view).isEmpty()) << "the trace is named where Tab scrolls it";
    EXPECT_EQ(textOf(view, "work-trace-placeholder"), QStringLiteral("<hidden>"));
    EXPECT_FALSE(sectionShown(view, "work-trace-steps"));
    EXPECT_FALSE(sectionShown(view, "work-trace-tasks"));
    ASSERT_TRUE(sectionShown(view, "work-trace-reasoning"));
    const QWidget *reasoning = view.findChild<QWidget *>(QStringLiteral("work-trace-reasoning"));
    EXPECT_EQ(rowNames(*reasoning), QStringList({QStringLiteral("reasoning-0"), QStringLiteral("reasoning-1")}));

    // The view stays in place while its trace gains steps and tasks. Hidden sections must appear
    // around the reasoning already shown, not merely be appended after it.
    trace.steps = {traceStep(4, Kind::said, QStringLiteral("Looking now"))};
    trace.tasks = {{QStringLiteral("a"), QStringLiteral("Ship"), false}};
    keepTraces({trace});
    const QWidget *steps = view.findChild<QWidget *>(QStringLiteral("work-trace-steps"));
    const QWidget *tasks = view.findChild<QWidget *>(QStringLiteral("work-trace-tasks"));
    ASSERT_TRUE(steps->isVisibleTo(&view) && tasks->isVisibleTo(&view));
    EXPECT_LT(steps->y(), reasoning->y());
    EXPECT_LT(reasoning->y(), tasks->y());
    EXPECT_EQ(steps->findChild<QLabel *>(QStringLiteral("work-trace-section-title"))->text(), QStringLiteral("Steps"));
    EXPECT_EQ(tasks->findChild<QLabel *>(QStringLiteral("work-trace-section-title"))->text(), QStringLiteral("Tasks"));
}

TEST_F(WorkTraceViewTest, RowsAreKeptByStepIdSoASelectionSurvivesAnUpdate)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, std::nullopt);
    trace.steps = {traceStep(7, Kind::tool, QStringLiteral("read_file")),
        traceStep(9, Kind::said, QStringLiteral("Hi"))};
    keepTraces({trace});
    WorkTraceView &view = place();
    const QWidget *steps = view.findChild<QWidget *>(QStringLiteral("work-trace-steps"));
    EXPECT_EQ(rowNames(*steps), QStringList({QStringLiteral("step-7"), QStringLiteral("step-9")}));
    // A QPointer becomes null when its widget is destroyed, so the test can tell a kept row from a
    // removed one without touching freed memory.
    const QPointer<QWidget> kept = view.findChild<QWidget *>(QStringLiteral("step-7"));
    const QPointer<QWidget> dropped = view.findChild<QWidget *>(QStringLiteral("step-9"));
    auto *text = kept->findChild<QLabel *>(QStringLiteral("step-text"));
    text->setSelection(0, 4);
    ASSERT_EQ(text->selectedText(), QStringLiteral("read"));

    // Step 7 moved behind a new step and now stands for three calls; step 9 went.
    trace.steps = {traceStep(8, Kind::update, QStringLiteral("Compiling")), trace.steps.first()};
    trace.steps[1].count = 3;
    keepTraces({trace});

    EXPECT_EQ(rowNames(*steps), QStringList({QStringLiteral("step-8"), QStringLiteral("step-7")}));
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("step-7")), kept.data());
    // This label was found before the update. Reading it again relies on row 7 having kept its
    // child label as well as itself.
    EXPECT_EQ(text->text(), QStringLiteral("read_file \u00D7 3"));
    EXPECT_TRUE(dropped.isNull());

    // An equal trace again changes nothing, the selection included.
    text->setSelection(0, 4);
    keepTraces({trace});
    EXPECT_EQ(text->selectedText(), QStringLiteral("read"));
}

TEST_F(WorkTraceViewTest, AStepRowShowsItsOffsetLabelAndTextAsOneSpokenElement)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, 4000);
    WorkTrace::Step failed = traceStep(1, Kind::tool, QStringLiteral("run_tests"));
    // Offsets are cut to whole seconds, unlike durations, which are rounded: 75.9 shows as 1:15,
    // not 1:16.
    failed.offset = 75.9;
    failed.outcome = Outcome::failed;
    failed.duration = 3;
    failed.count = 5;
    failed.failedCount = 2;
    WorkTrace::Step said = traceStep(2, Kind::said, QStringLiteral("All green now."));
    said.offset = 3600;
    const WorkTrace::Step update = traceStep(3, Kind::update, QStringLiteral("Waiting"));
    trace.steps = {failed, said, update};
    keepTraces({trace});
    WorkTraceView &view = place();

    QWidget *first = view.findChild<QWidget *>(QStringLiteral("step-1"));
    EXPECT_EQ(textOf(*first, "step-offset"), QStringLiteral("1:15"));
    EXPECT_EQ(textOf(*first, "step-label"), QStringLiteral("Tool \u00B7 2 failed \u00B7 3 seconds"));
    EXPECT_EQ(textOf(*first, "step-text"), QStringLiteral("run_tests \u00D7 5"));
    // The spoken name joins offset, label and the spoken form of the text with commas. It
    // therefore says "5 calls" where the visible text has the multiplication sign.
    EXPECT_EQ(spoken(first), QStringLiteral("1:15, Tool \u00B7 2 failed \u00B7 3 seconds, run_tests, 5 calls"));
    // With no accessible children, a screen reader meets the row once instead of stepping through
    // its three labels.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(first)->childCount(), 0);
    const QColor errorInk = stoneColor(StoneColor::error, ColorScheme::light);
    const QColor quietInk = stoneColor(StoneColor::textTertiary, ColorScheme::light);
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("step-label"))->palette().color(QPalette::WindowText),
        errorInk);

    QWidget *second = view.findChild<QWidget *>(QStringLiteral("step-2"));
    EXPECT_EQ(textOf(*second, "step-offset"), QStringLiteral("1:00:00"));
    EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("step-label"))->palette().color(QPalette::WindowText),
        quietInk);
    // Only what the agent wrote is set in the footnote font.
    EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("step-text"))->font(), appFootnote(nullptr));
    QWidget *third = view.findChild<QWidget *>(QStringLiteral("step-3"));
    EXPECT_EQ(third->findChild<QLabel *>(QStringLiteral("step-text"))->font(), appSubheadline(nullptr));
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("step-text"))->font(), appSubheadline(nullptr));

    // Without an offset the column stays, empty, at its width.
    const auto *offset = third->findChild<QLabel *>(QStringLiteral("step-offset"));
    EXPECT_EQ(offset->text(), QString());
    // The reserved width keeps the texts of rows with and without an offset aligned.
    EXPECT_GE(offset->width(), 36);
    // The missing offset is left out of the spoken name entirely, so it does not begin with a
    // stray comma.
    EXPECT_EQ(spoken(third), QStringLiteral("Update, Waiting"));
    // Outside text is never read as markup.
    EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("step-text"))->textFormat(), Qt::PlainText);
}

TEST_F(WorkTraceViewTest, TaskRowsShowTheirMarkAndAreSpokenWithIt)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, 10);
    // The second title contains markup on purpose: it must be shown and spoken literally, tags
    // included.
    trace.tasks = {{QStringLiteral("t1"), QStringLiteral("Write tests"), true},
        {QStringLiteral("t2"), QStringLiteral("<b>Ship</b>"), false}};
    keepTraces({trace});
    WorkTraceView &view = place();

    auto *done = view.findChild<WorkTraceTaskRow *>(QStringLiteral("task-t1"));
    auto *open = view.findChild<WorkTraceTaskRow *>(QStringLiteral("task-t2"));
    ASSERT_TRUE(done && open);
    EXPECT_EQ(done->symbol(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(open->symbol(), QStringLiteral("circle"));
    EXPECT_EQ(spoken(done), QStringLiteral("Done: Write tests"));
    EXPECT_EQ(spoken(open), QStringLiteral("Not done: <b>Ship</b>"));
    EXPECT_EQ(open->findChild<QLabel *>(QStringLiteral("task-title"))->textFormat(), Qt::PlainText);

    trace.tasks[1].completed = true;
    keepTraces({trace});
    // Completing a task changes the mark on the same row object, since rows are matched by task
    // id.
    EXPECT_EQ(view.findChild<WorkTraceTaskRow *>(QStringLiteral("task-t2")), open);
    EXPECT_EQ(open->symbol(), QStringLiteral("checkmark.circle"));
}

TEST_F(WorkTraceViewTest, ARunningTurnsLiveTraceWinsAndFollowsTheTurnToItsEnd)
{
    makeManager();
    // A finished copy of the same turn, kept from earlier.
    WorkTrace stale = traceOf(test::sessionTurnA, 0, 30);
    stale.steps = {traceStep(1, Kind::tool, QStringLiteral("stale copy"))};
    // No announcement is needed here, because the view is created later and reads the records when
    // it is built.
    manager->records().finishedTraces.insert(test::sessionThread, {stale});
    std::shared_ptr<StreamingSession> session = storedSession(test::sessionTurnA);
    session->startedAt = traceTime(0);
    WorkTraceView &view = place();
    EXPECT_EQ(textOf(view, "work-trace-summary"), QStringLiteral("Not finished \u00B7 updates live"));
    EXPECT_EQ(textOf(view, "work-trace-placeholder"), QStringLiteral("Nothing to show yet."));

    // Changes are read once the pass that made them is over.
    int changes = 0;
    QObject::connect(manager.get(), &ChatStreamingManager::sessionChanged, [&changes] { ++changes; });
    const progress::ToolStarted started{.tool = QStringLiteral("deploy"), .at = traceTime(1), .turnId = std::nullopt};
    session->applyProgress({started});
    session->applyProgress({progress::PlanningDelta{QStringLiteral("Plan it")}});
    // Both signals have already arrived, yet the next check still finds the old placeholder. That
    // pair of checks proves the view defers its reading instead of refreshing inside the signal.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(textOf(view, "work-trace-placeholder"), QStringLiteral("Nothing to show yet."));
    test::pumpEvents();
    EXPECT_EQ(textOf(view, "work-trace-placeholder"), QStringLiteral("<hidden>"));
    const QList<WorkTraceStepRow *> rows = view.findChildren<WorkTraceStepRow *>();
    // Exactly one row also shows that the step of the stale copy was not merged into the live
    // trace.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(textOf(*rows.first(), "step-text"), QStringLiteral("deploy"));
    EXPECT_EQ(textOf(*rows.first(), "step-label"), QStringLiteral("Tool \u00B7 running"));
    EXPECT_TRUE(view.findChild<QWidget *>(QStringLiteral("reasoning-0")));

    // The finish is a plain field, so it is set before the progress below, whose change signal
    // makes the view read again. 200 seconds is about 3.3 minutes and reads "3 minutes".
    session->finishedAt = traceTime(200);
    const progress::ToolFinished finished{.tool = QStringLiteral("deploy"),
        .failed = false,
        .at = traceTime(4),
        .turnId = std::nullopt};
    session->applyProgress({finished});
    test::pumpEvents();
    EXPECT_EQ(textOf(view, "work-trace-summary"), QStringLiteral("Worked 3 minutes"));
    // The same row pointers must come back: finishing the tool updates its row in place. Its
    // duration is the finish at 4 minus the start at 1.
    EXPECT_EQ(view.findChildren<WorkTraceStepRow *>(), rows);
    EXPECT_EQ(textOf(*rows.first(), "step-label"), QStringLiteral("Tool \u00B7 3 seconds"));
}

TEST_F(WorkTraceViewTest, AGoneManagerLeavesTheTextsOfAMissingTrace)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, 10);
    trace.reasoning = {QStringLiteral("Thought")};
    keepTraces({trace});
    WorkTraceView &view = place();
    ASSERT_EQ(textOf(view, "work-trace-summary"), QStringLiteral("Worked 10 seconds"));

    // The manager is destroyed while the view is still alive. The view must drop the trace it was
    // showing instead of keeping its last texts.
    manager.reset();
    test::pumpEvents();
    EXPECT_EQ(textOf(view, "work-trace-summary"), QStringLiteral("Nothing to show yet."));
    EXPECT_FALSE(sectionShown(view, "work-trace-reasoning"));
}

TEST_F(WorkTraceViewTest, AFullTraceLooksRightInBothAppearances)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, 3725);
    WorkTrace::Step read = traceStep(1, Kind::tool, QStringLiteral("read_file"));
    read.offset = 2;
    read.duration = 1.2;
    read.count = 3;
    read.outcome = Outcome::succeeded;
    WorkTrace::Step tests = traceStep(2, Kind::tool, QStringLiteral("run_tests"));
    tests.offset = 75.9;
    tests.duration = 42;
    tests.count = 5;
    tests.failedCount = 2;
    tests.outcome = Outcome::failed;
    // The long path has no spaces, so it tests that the text can break inside a word and does not
    // push the row past the column.
    WorkTrace::Step said = traceStep(3, Kind::said,
        QStringLiteral("Two tests failed because the fixture folder moved; I pointed them at "
                       "/srv/projects/quorell/fixtures/very/long/path/that/does/not/break/anywhere.json"));
    said.offset = 130;
    WorkTrace::Step running = traceStep(4, Kind::tool, QStringLiteral("deploy"));
    running.offset = 3600;
    running.outcome = Outcome::running;
    trace.steps = {read, tests, said, running, traceStep(5, Kind::runMessage, QStringLiteral("Run resumed"))};
    trace.reasoning = {QStringLiteral("The failures point at paths, not at logic.")};
    trace.tasks = {{QStringLiteral("a"), QStringLiteral("Fix the fixtures"), true},
        {QStringLiteral("b"), QStringLiteral("Deploy"), false}};
    keepTraces({trace});

    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        // Frees the previous pass's view before place() overwrites the pointer; on the first pass
        // there is nothing to free.
        delete host;
        WorkTraceView &view = place(test::sessionTurnA, scheme);
        const bool dark = scheme == ColorScheme::dark;
        const QImage image =
            test::grabAndSave(view, dark ? QStringLiteral("WorkTraceViewDark") : QStringLiteral("WorkTraceViewLight"));
        // Samples a pixel near the bottom left corner, which the content leaves empty, so it shows
        // the view's own background.
        EXPECT_TRUE(
            test::nearColor(image.pixelColor(4, image.height() - 4), stoneColor(StoneColor::background, scheme)));
        const auto *label =
            view.findChild<QWidget *>(QStringLiteral("step-1"))->findChild<QLabel *>(QStringLiteral("step-text"));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), stoneColor(StoneColor::text, scheme));
        // Nothing is wider than the column.
        EXPECT_LE(view.findChild<QWidget *>(QStringLiteral("step-3"))->width(), view.width());
    }

    // Rows wrap to their height at the column's width: everything fits a tall
    // column, and a short one scrolls to the last task.
    auto *scroll = host->findChild<QScrollArea *>(QStringLiteral("work-trace-scroll"));
    // A maximum of zero means there is nothing to scroll at the height of 520. The host is the one
    // from the last, dark pass.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    auto *view = host->findChild<WorkTraceView *>();
    view->resize(360, 200);
    test::pumpEvents();
    const QWidget *lastTask = view->findChild<QWidget *>(QStringLiteral("task-b"));
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The last row's bottom edge is mapped into the scrolled content, which must reach at least
    // that far; otherwise the end of the row could not be scrolled into view.
    EXPECT_GE(scroll->widget()->height(), lastTask->mapTo(scroll->widget(), QPoint(0, lastTask->height())).y());
}

TEST_F(WorkTraceViewTest, TheSheetShowsTheTraceUnderDetailsAndDoneClosesIt)
{
    makeManager();
    WorkTrace trace = traceOf(test::sessionTurnA, 0, 65);
    trace.steps = {traceStep(1, Kind::tool, QStringLiteral("search"))};
    keepTraces({trace});
    // The sheet builds its own view, so place() is not used. The host serves only as its parent
    // and frees it in TearDown.
    host = new QWidget;
    host->resize(640, 640);
    host->show();
    auto *sheet = new WorkTraceSheet(
        std::make_unique<WorkTraceModel>(WorkTraceTarget{.threadId = test::sessionThread, .turnId = test::sessionTurnA},
            *manager),
        host);
    // The spy has to be attached before the click, as it records only signals sent after its
    // creation.
    QSignalSpy finished(sheet, &QDialog::finished);
    sheet->show();
    test::pumpEvents();

    EXPECT_EQ(sheet->objectName(), QStringLiteral("WorkTraceSheet"));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("work-trace-sheet-title"))->text(), QStringLiteral("Details"));
    ASSERT_TRUE(sheet->view());
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    EXPECT_EQ(sheet->view()->target(),
        (WorkTraceTarget{.threadId = test::sessionThread, .turnId = test::sessionTurnA}));
    // 65 seconds rounds down to 1 minute.
    EXPECT_EQ(textOf(*sheet->view(), "work-trace-summary"), QStringLiteral("Worked 1 minute"));
    test::saveGrab(*sheet, QStringLiteral("WorkTraceSheet"));

    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("work-trace-sheet-done")), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace quorell
