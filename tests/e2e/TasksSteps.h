#pragma once

#include <QtCore/QString>

#include <gtest/gtest.h>

class QAbstractButton;
class QWidget;

namespace quorell::e2e {

class Person;

// The sidebar's "Tasks": the one seen furthest left (the overview has a
// "Tasks" heading too).
QWidget *sidebarTasksItem(const Person &person);

// The tasks page's List or Board switch by its object name
// ("tasks-layout-list", "tasks-layout-board"), found by what it reads.
QAbstractButton *tasksLayoutButton(const Person &person, const QString &objectName);

// Opens the Studio's tasks from the sidebar, once the workspace is up, and
// waits for the page to settle.
testing::AssertionResult openStudioTasks(Person &person);

} // namespace quorell::e2e
