#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

class QCheckBox;
class QComboBox;
class QTabBar;

namespace quorell::e2e {

class Person;

// The one shown widget of that class and object name in any shown window,
// if any.
template <typename W>
W *shownNamed(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (W *found : window->findChildren<W *>(name)) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

// The shown Settings window, if any.
QWidget *shownSettingsWindow();

// The titles of the bar's tabs that are not shown whole: cut short (elided)
// or lying beyond the bar's edge.
QStringList tabTitlesNotShownWhole(const QTabBar &bar);

// Where the check box draws its box, in its own coordinates.
QRect checkBoxIndicator(const QCheckBox &box);

// Opens the Settings window with Ctrl+, and picks its tab titled title by a
// click where the bar shows it.
testing::AssertionResult openSettingsTab(Person &person, const QString &title);

// Opens the picker's list with a click and clicks the entry showing item.
testing::AssertionResult pickFromList(Person &person, QComboBox *picker, const QString &item);

} // namespace quorell::e2e
