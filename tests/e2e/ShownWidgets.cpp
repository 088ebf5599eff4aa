/*
 * Finds and measures widgets as they are shown, and works the Settings window and combo boxes
 * through simulated input. The geometry comes from the widget's own style, so it follows whatever
 * style is in use. The two functions that act wait through Person for each stage to appear, and
 * hand a failed wait back to the caller.
 */
#include "tests/e2e/ShownWidgets.h"

#include "tests/e2e/Person.h"

#include <QtGui/QKeySequence>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>

namespace quorell::e2e {

QWidget *shownSettingsWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Windows that are closed but not destroyed remain in the top-level list, so visibility is
        // checked along with the title.
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Settings"))
            return window;
    }
    return nullptr;
}

QStringList tabTitlesNotShownWhole(const QTabBar &bar)
{
    QStringList cut;
    for (int i = 0; i < bar.count(); ++i) {
        // The room the style leaves a tab's title is where the bar writes it,
        // shortened to fit.
        QStyleOptionTab tab;
        // The style computes the text area from these fields, so they have to mirror the bar's own
        // settings; an icon left out, for example, would make the room for the title look too
        // large.
        tab.initFrom(&bar);
        tab.rect = bar.tabRect(i);
        tab.text = bar.tabText(i);
        tab.icon = bar.tabIcon(i);
        tab.iconSize = bar.iconSize();
        tab.shape = bar.shape();
        tab.documentMode = bar.documentMode();
        const QRect text = bar.style()->subElementRect(QStyle::SE_TabBarTabText, &tab, &bar);
        // QRect::right() is the last pixel inside. In a bar 200 wide, a tab at 150 with width 50
        // ends at 199 and fits; with width 51 it ends at 200 and counts as cut.
        const bool inside = tab.rect.left() >= 0 && tab.rect.right() < bar.width();
        if (!inside || text.width() < bar.fontMetrics().horizontalAdvance(tab.text))
            cut.append(tab.text);
    }
    return cut;
}

QRect checkBoxIndicator(const QCheckBox &box)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    return box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
}

testing::AssertionResult openSettingsTab(Person &person, const QString &title)
{
    person.press(QKeySequence(QStringLiteral("Ctrl+,")));
    // In front: the window makes its panes again as it first comes to the
    // front, which a compositor may grant after it shows.
    if (auto shown = person.waitUntil(
            [] {
                QWidget *settings = shownSettingsWindow();
                return settings && QApplication::activeWindow() == settings;
            },
            QStringLiteral("the Settings window in front"));
        !shown)
        return shown;
    // Opened while the session is still being restored, the window shows
    // its sign-in note until the panes take its place.
    QWidget *settings = nullptr;
    QTabBar *bar = nullptr;
    if (auto tabs = person.waitUntil(
            [&] {
                // Looked up afresh on each pass, because the window may replace its content while
                // this waits.
                settings = shownSettingsWindow();
                bar = settings ? settings->findChild<QTabBar *>() : nullptr;
                return bar && bar->isVisible();
            },
            QStringLiteral("the Settings window's tabs"));
        !tabs)
        return tabs;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == title) {
            // The click goes to the native window, not straight to the bar, so the tab's centre is
            // mapped into window coordinates first.
            QTest::mouseClick(settings->windowHandle(), Qt::LeftButton, {},
                bar->mapTo(settings, bar->tabRect(i).center()));
            // Success means the tab was found and clicked; the pane behind it is not waited for.
            return testing::AssertionSuccess();
        }
    }
    return testing::AssertionFailure() << "no tab " << title.toStdString();
}

testing::AssertionResult pickFromList(Person &person, QComboBox *picker, const QString &item)
{
    if (auto clicked = person.click(picker); !clicked)
        return clicked;
    // Filled in by the wait below, since the list can be examined only once the popup is open.
    SeenItem entry;
    if (auto listed = person.waitUntil(
            [&] {
                QWidget *popup = QApplication::activePopupWidget();
                auto *list = popup ? popup->findChild<QAbstractItemView *>() : nullptr;
                if (!list)
                    return false;
                // findText gives -1 for a missing item. The index is then invalid, and the row
                // test below stops before the entry's rectangle is asked for.
                const int row = picker->findText(item);
                entry = SeenItem{.view = list, .index = list->model()->index(row, 0), .text = item, .description = {}};
                // An empty rectangle means the entry is not yet to be seen, so the wait goes on
                // until there is something to click.
                return row >= 0 && !person.seenRect(entry).isEmpty();
            },
            QStringLiteral("\"") + item + QStringLiteral("\" in the list"), 3s);
        !listed)
        return listed;
    return person.click(entry);
}

} // namespace quorell::e2e
