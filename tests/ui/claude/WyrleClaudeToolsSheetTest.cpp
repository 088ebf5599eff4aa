// The Claude tools sheet: the page in the settings sheet with its title, a
// fresh page each time, and a change sent before Done that still finishes.

#include "ui/claude/WyrleClaudeToolsSheet.h"

#include "models/workspace/Wyrle.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/claude/WyrleClaudeToolsPageFixture.h"
#include "ui/claude/WyrleClaudeToolsView.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

TEST(WyrleClaudeToolsSheet, ShowsTheWyrlesPageAndDiscardsItOnDone)
{
    const AppTheme theme;
    WyrleClaudeToolsPageHarness harness;
    QWidget window;
    window.resize(900, 700);
    window.show();
    const Wyrle wyrle{.id = QStringLiteral("w"), .name = QStringLiteral("Design")};
    int closed = 0;
    SettingsSheet *sheet =
        openWyrleClaudeToolsSheet(window, wyrle, QStringLiteral("a"), harness.dependencies(), [&] { ++closed; });
    ASSERT_TRUE(pumpUntil([&] { return sheet->findChild<WyrleClaudeToolsView *>() != nullptr; }));
    // Done is expected to destroy the page, so it is held in a QPointer: that turns null by
    // itself, and the wait after the click can ask isNull() without touching a deleted widget.
    QPointer<WyrleClaudeToolsView> page = sheet->findChild<WyrleClaudeToolsView *>();
    ASSERT_TRUE(pumpUntil([&] { return page->model().tools().allowance().has_value(); }));
    pumpEvents();
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("settings-sheet-title"))->text(),
        QStringLiteral("Claude in Design"));
    saveGrab(*sheet, QStringLiteral("WyrleClaudeToolsSheet"));

    // The removal starts while the page exists and is still unanswered when Done is clicked. Its
    // answer comes from acceptChange() below, once the page is gone, so the post that follows
    // can't depend on the view still being there.
    page->model().removeHost(QStringLiteral("github.com"));
    clickThroughWindow(*sheet->findChild<QPushButton *>(QStringLiteral("settings-sheet-done")));
    ASSERT_TRUE(pumpUntil([&] { return page.isNull(); }));
    EXPECT_EQ(closed, 1);
    harness.acceptChange();
    ASSERT_TRUE(pumpUntil([&] { return !harness.postedWyrles.isEmpty(); }));
    EXPECT_EQ(harness.postedWyrles, QStringList{QStringLiteral("w")});

    SettingsSheet *again = openWyrleClaudeToolsSheet(window, wyrle, QStringLiteral("a"), harness.dependencies());
    ASSERT_TRUE(pumpUntil([&] { return again->findChild<WyrleClaudeToolsView *>() != nullptr; }));
    // The count runs over the whole harness: one read from the first page and one from this one
    // make 2. A page that was kept and shown again would leave it at 1.
    const qsizetype reads = harness.backend->macFolderReads.calls.size();
    EXPECT_EQ(reads, 2) << "a fresh page loads everything";
    again->close();
    pumpEvents();
}

} // namespace
} // namespace quorell::test
