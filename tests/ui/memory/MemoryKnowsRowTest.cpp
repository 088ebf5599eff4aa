// The instruction text's row at a narrow width: at most two lines, the
// second cut with "…", each line shown whole.

#include "ui/memory/MemoryKnowsRow.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(MemoryKnowsRow, TheTextTakesTwoWholeLinesAtMostAndEndsInAnEllipsisWhenCut)
{
    const test::AppTheme theme;
    const QString sentence = QStringLiteral("Answer briefly and put the decision first. ");
    // The long text is six times a 43-character sentence plus 17 more, 275 characters in all, far
    // more than two lines hold in a window 380 wide. The short one fits on one line and must get
    // no ellipsis.
    const struct
    {
        const char *name;
        QString text;
        bool cut;
    } cases[] = {
        {"short", QStringLiteral("Answer briefly."), false},
        {"long", sentence.repeated(6) + QStringLiteral("I work in Berlin."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new MemoryKnowsRow(&window);
        row->setSubtitle(c.text);
        layout->addWidget(row);
        layout->addStretch(1);
        window.resize(380, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        const QLabel *subtitle = nullptr;
        // The label is found by how its text starts, because the row may break or cut the rest.
        for (const QLabel *label : row->findChildren<QLabel *>()) {
            if (label->text().startsWith(QStringLiteral("Answer")))
                subtitle = label;
        }
        ASSERT_TRUE(subtitle);
        // The row puts its own line breaks into the label's text, so splitting at them counts the
        // lines shown.
        const QStringList lines = subtitle->text().split(u'\n');
        EXPECT_LE(lines.size(), 2);
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.cut);
        EXPECT_GE(subtitle->height(), subtitle->sizeHint().height()) << "no line is cut across";
        // A line wider than the label would be wrapped or clipped by it, so the row's breaks have
        // to match the font it is drawn with.
        for (const QString &line : lines)
            EXPECT_LE(subtitle->fontMetrics().horizontalAdvance(line), subtitle->width()) << line.toStdString();
        test::saveGrab(window, QStringLiteral("MemoryKnowsRow-") + QLatin1String(c.name));
    }
}

} // namespace
} // namespace quorell
