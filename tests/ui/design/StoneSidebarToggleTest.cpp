/*
 * Checks which column visibility a sidebar toggle moves to, first in the pure function that
 * decides it and then through real clicks and the shortcut. The toggle holds no visibility of its
 * own here: it reads and writes a local variable through a pair of functions, and asks a third
 * whether the sidebar is shown.
 */
#include "ui/design/StoneSidebarToggle.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Visibility = SplitColumnVisibility;

TEST(StoneSidebarToggle, NextVisibilityFollowsTheSystemAnswerElseTheBinding)
{
    struct Case
    {
        Visibility current;
        std::optional<bool> shown;
        Visibility next;
    };
    // With no answer, only detailOnly leads to all; the other values hide the sidebar.
    const Case cases[] = {
        {Visibility::automatic, std::nullopt, Visibility::detailOnly},
        {Visibility::detailOnly, std::nullopt, Visibility::all},
        {Visibility::all, std::nullopt, Visibility::detailOnly},
        {Visibility::doubleColumn, std::nullopt, Visibility::detailOnly},
        // A yes hides whatever the binding holds, a no shows.
        {Visibility::detailOnly, true, Visibility::detailOnly},
        {Visibility::automatic, true, Visibility::detailOnly},
        {Visibility::all, false, Visibility::all},
        {Visibility::detailOnly, false, Visibility::all},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextColumnVisibility(c.current, c.shown), c.next)
            << int(c.current) << " with " << (c.shown ? (*c.shown ? "yes" : "no") : "no value");
}

TEST(StoneSidebarToggle, PressesAlternateFromAutomaticAndTheShortcutPressesToo)
{
    Visibility visibility = Visibility::automatic;
    QWidget window;
    window.resize(200, 60);
    // The functions hold the local variable by reference, so it is declared before the window that
    // owns the toggle and outlives both.
    auto *toggle = new StoneSidebarToggle(
        {[&] { return visibility; }, [&](const Visibility &v) { visibility = v; }},
        [] { return std::optional<bool>(); }, &window);
    window.show();
    window.activateWindow();
    // A shortcut is matched only in the active window, so the key press further down depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const Visibility expected[] = {Visibility::detailOnly, Visibility::all, Visibility::detailOnly, Visibility::all};
    for (const Visibility next : expected) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(visibility, next);
    }
    // Four clicks have left the value at all, so a fifth press, by key, must hide.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(visibility, Visibility::detailOnly);
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show or Hide Sidebar"));
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Toggle Sidebar"));
}

TEST(StoneSidebarToggle, AYesFromTheSystemAlwaysHides)
{
    Visibility visibility = Visibility::detailOnly;
    StoneSidebarToggle toggle({[&] { return visibility; }, [&](const Visibility &v) { visibility = v; }},
        [] { return std::optional<bool>(true); });
    toggle.show();
    // The binding already says detailOnly, from which a plain alternation would go to all. The yes
    // must win on both presses.
    for (int press = 0; press < 2; ++press) {
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_EQ(visibility, Visibility::detailOnly);
    }
}

} // namespace
} // namespace quorell
