#pragma once

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <functional>

class QDialog;
class QWidget;

namespace quorell::e2e {

class Person;

// The AI connection sheet of that object name ("AddProviderKeySheet",
// "EditProviderKeySheet") while it is on screen.
QDialog *shownAIConnectionSheet(const QString &name);

// Settings → AI, then Add, up to the add sheet's first step on screen.
testing::AssertionResult openAddAIConnectionSheet(Person &person);

// Scrolls the shown AI connection sheet, down and then up, until what find
// names is seen whole, and returns it. The wheel turns over the sheet's
// scroll bar: over the form it could land on a picker, which takes the turn
// for itself.
QWidget *reachInAIConnectionSheet(Person &person, const std::function<QWidget *()> &find, const QString &what);
// The shown part of that object name, scrolled into sight.
QWidget *reachInAIConnectionSheet(Person &person, const QString &name);

// Clicks the part named once it is scrolled into sight.
testing::AssertionResult clickInAIConnectionSheet(Person &person, const QString &name);
// Types text into the line editor of the field named, replacing what it held.
testing::AssertionResult fillInAIConnectionSheet(Person &person, const QString &name, const QString &text);

} // namespace quorell::e2e
