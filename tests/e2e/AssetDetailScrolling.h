#pragma once

#include <QtCore/QString>

#include <gtest/gtest.h>

namespace quorell::e2e {

class Person;

// Turns the wheel over what is in sight of the asset detail's form, a notch
// at a time (down for a negative direction), until text is seen; fails when
// the form scrolls no further.
testing::AssertionResult scrollAssetDetailTo(Person &person, const QString &text, int direction = -1);

} // namespace quorell::e2e
