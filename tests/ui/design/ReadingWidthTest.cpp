/*
 * Passes a widget through one of two measure functions, lays the host it returns out in a window,
 * and compares both geometries. The host has to fill the window, while the content is capped and
 * then centred or kept left inside it.
 */
#include "ui/design/ReadingWidth.h"

#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(ReadingWidth, LimitsAndAlignsContentInAWideWindow)
{
    struct Case
    {
        const char *name;
        QWidget *(*measure)(QWidget *);
        int windowWidth;
        bool expanding; // else a content 300 wide of its own
        QRect expected;
    };
    // The caps are 680 for the column and 480 for the reply. Centring gives the left edge: (1200 -
    // 680) / 2 = 260, and (1200 - 300) / 2 = 450 for narrow content.
    const Case cases[] = {
        {"reading column", readingColumn, 1200, true, QRect(260, 0, 680, 100)},
        {"reply", replyMeasure, 1200, true, QRect(0, 0, 480, 100)},
        {"narrow reading column", readingColumn, 1200, false, QRect(450, 0, 300, 100)},
        {"narrow reply", replyMeasure, 1200, false, QRect(0, 0, 300, 100)},
        {"reading column in a narrow window", readingColumn, 500, true, QRect(0, 0, 500, 100)},
        {"reply in a narrow window", replyMeasure, 400, true, QRect(0, 0, 400, 100)},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(c.windowWidth, 100);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *content = new QWidget;
        if (c.expanding)
            content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        else {
            content->setMinimumSize(300, 20);
            content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        }
        QWidget *host = c.measure(content);
        column->addWidget(host);
        // Showing the window runs the layouts; until then the geometries are not the final ones.
        window.show();
        EXPECT_EQ(host->width(), c.windowWidth) << c.name << ": takes all the width offered";
        EXPECT_EQ(content->geometry(), c.expected) << c.name;
    }
}

} // namespace
} // namespace quorell
