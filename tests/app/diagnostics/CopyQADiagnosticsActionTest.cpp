/*
 * Builds the menu action over a diagnostics copier that writes to a recording clipboard, triggers
 * it, and checks both the copied text and the message box. The thread made visible on the app
 * state has to come back as a line of the report, so the check follows the data from the state to
 * the clipboard.
 */
#include "app/diagnostics/CopyQADiagnosticsAction.h"

#include "services/diagnostics/QADiagnosticsCopy.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingClipboard.h"

#include <QtGui/QAction>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using CopyQADiagnosticsActionTest = test::AppStateFixture;

TEST_F(CopyQADiagnosticsActionTest, ChoosingTheItemCopiesTheReportAndSaysSo)
{
    AppState &state = makeState();
    state.setVisibleThreadId(QStringLiteral("t1"));
    test::FakeInfoDictionary info;
    test::FakeClock clock;
    test::RecordingClipboard clipboard;
    const QADiagnosticsCopy copy({.appState = state,
        .info = info,
        .clock = clock,
        .clipboard = clipboard,
        .observationLog = [](const QString &) { return std::shared_ptr<const QAObservationLog>(); }});
    QObject owner;
    QWidget window;

    QAction *action = makeCopyQADiagnosticsAction(copy, window, &owner);
    EXPECT_EQ(action->text(), QStringLiteral("Copy QA Diagnostics"));
    EXPECT_EQ(action->parent(), &owner);
    EXPECT_TRUE(clipboard.writes().isEmpty());
    // Building the action must have no effect of its own: nothing is copied and no box exists
    // until it is triggered.
    EXPECT_FALSE(window.findChild<QMessageBox *>());

    action->trigger();
    // The report is built a second time here, and the fake clock has not been advanced in between,
    // so a time in it could not make the two texts differ.
    EXPECT_EQ(clipboard.text(), copy.reportText());
    EXPECT_TRUE(clipboard.text().startsWith(QStringLiteral("Quorell QA diagnostics\n")));
    EXPECT_TRUE(clipboard.text().contains(QStringLiteral("\nThread: t1\n")));
    // The box is looked up after trigger() has returned, so showing it must not wait for someone
    // to dismiss it; a blocking box would hang the test.
    const auto *told = window.findChild<QMessageBox *>();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->windowTitle(), QStringLiteral("QA Diagnostics Copied"));
    EXPECT_EQ(told->text(), QStringLiteral("The QA diagnostics report is on the clipboard, ready to paste."));
}

} // namespace
} // namespace quorell
