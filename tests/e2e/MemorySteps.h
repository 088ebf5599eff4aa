#pragma once

#include <QtCore/QString>

#include <gtest/gtest.h>

class QWidget;

namespace quorell::e2e {

class Person;

// The memory screen shown in any window, or null.
QWidget *memoryScreen();

// Opens the wyrle's memory from its places; it opens at its top, the first
// page's head what a person sees first.
testing::AssertionResult openMemory(Person &person);

// Turns the wheel over the memory list, downwards, until a text holding part
// is seen.
testing::AssertionResult scrollMemoryTo(Person &person, const QString &part);

} // namespace quorell::e2e
