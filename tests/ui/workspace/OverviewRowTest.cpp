// An overview row's texts within its width: a title too long for its line
// ends in "…" with the whole title in the row's tooltip, and a short one
// shows as it is.

#include "ui/workspace/OverviewRow.h"

#include "tests/support/FakeClock.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The label that shows the beginning of the title.
QLabel *overviewTitleLabel(const OverviewRow &row, const QString &startingWith)
{
    // The shown title may be cut, so it cannot be compared whole. Its first four characters are
    // enough here: "Move" begins the long title, while "2 Ma" from the date and "Unre" from the
    // detail do not. Empty labels are skipped because every string starts with the empty one and
    // they would match at once.
    for (QLabel *label : row.findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && startingWith.startsWith(label->text().left(4)))
            return label;
    }
    return nullptr;
}

TEST(OverviewRow, ATitleTooLongForItsLineEndsInAnEllipsisWithTheWholeTitleInTheTooltip)
{
    const test::AppTheme theme;
    const test::FakeClock clock;
    const struct
    {
        const char *name;
        QString title;
        bool cut;
    } cases[] = {
        {"long", QStringLiteral("Move the Studio launch to Thursday and tell everyone in the channel"), true},
        {"short", QStringLiteral("Reading list"), false},
    };
    // Each round builds its own window, which owns the layout and the row, so nothing from the
    // long title is left when the short one is laid out.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new OverviewRow(clock,
            OverviewRowContent{.title = c.title,
                .trailing = QStringLiteral("2 Mar 2025"),
                .detail = QStringLiteral("Unread")},
            &window);
        layout->addWidget(row);
        // The width decides the outcome: at 240 the long title has to be cut, while "Reading list"
        // still fits beside the date.
        window.resize(240, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QLabel *title = overviewTitleLabel(*row, c.title);
        ASSERT_TRUE(title);
        // The text is measured in the label's own font, so a title that was shortened but is still
        // wider than its label fails here too.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << "never clipped";
        EXPECT_EQ(title->text().endsWith(QChar(0x2026)), c.cut);
        // The tooltip exists only to give back what the cut took away, so a title that fits has
        // none.
        EXPECT_EQ(row->toolTip(), c.cut ? c.title : QString());
        EXPECT_EQ(row->accessibleName(), c.title) << "a screen reader hears the whole title";
        test::saveGrab(window, QStringLiteral("OverviewRow-") + QLatin1String(c.name));
    }
}

TEST(OverviewRow, AScreenReaderHearsWhatTheRowShowsBesideItsTitle)
{
    const test::FakeClock clock;
    const struct
    {
        const char *name;
        OverviewRowContent content;
        // What the row should say besides its title. The trailing text comes before the detail,
        // joined by a comma, as in "08:34, " followed by the activity's label. With one of them
        // the comma is dropped, and with neither the description is empty.
        QString description;
    } cases[] = {
        {"away outcome",
            {.title = QStringLiteral("Morning digest"),
                .detail = QStringLiteral("Ran and wrote to Weekly planning \u00b7 3 Mar 2025")},
            QStringLiteral("Ran and wrote to Weekly planning \u00b7 3 Mar 2025")},
        {"skipped", {.title = QStringLiteral("Friday notes review"), .detail = QStringLiteral("Skipped")},
            QStringLiteral("Skipped")},
        {"day and caption",
            {.title = QStringLiteral("Reading list"),
                .trailing = QStringLiteral("08:34"),
                .detailActivity = ConversationActivity::unsent()},
            QStringLiteral("08:34, ") + ConversationActivity::unsent().label()},
        {"title alone", {.title = QStringLiteral("Weekly planning")}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row is never shown or laid out: its accessible texts come from the content alone and
        // do not depend on a width.
        OverviewRow row(clock, c.content);
        EXPECT_EQ(row.accessibleName(), c.content.title);
        EXPECT_EQ(row.accessibleDescription(), c.description);
    }
}

} // namespace
} // namespace quorell
