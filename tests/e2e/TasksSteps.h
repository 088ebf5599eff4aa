#pragma once

#include <QtCore/QString>

#include <gtest/gtest.h>

class QAbstractButton;

namespace quorell::e2e {

class Person;

// The tasks page's List or Board switch by its object name
// ("tasks-layout-list", "tasks-layout-board"), found by what it reads.
QAbstractButton *tasksLayoutButton(const Person &person, const QString &objectName);

// Opens the Studio's tasks from its places, once the workspace is up, and
// waits for the page to settle.
testing::AssertionResult openStudioTasks(Person &person);

// Opens the sheet of the task titled so from its row in the list, scrolled
// to where the person sees it.
testing::AssertionResult openTaskSheet(Person &person, const QString &title);

} // namespace quorell::e2e
