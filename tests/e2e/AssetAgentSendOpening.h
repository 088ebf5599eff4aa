#pragma once

#include <QtCore/QString>

#include <gtest/gtest.h>

namespace quorell::e2e {

class Person;

// Chooses item in an asset's "Send To" menu, which may open before the
// asset's destinations are all known: a person closes it and opens it again.
testing::AssertionResult chooseAssetSendTo(Person &person, const QString &item);

// From an asset shown in the library's inspector, opens the send-to-agent
// sheet: "Agent…" as a button of its own, or in the "Send To" menu.
testing::AssertionResult openAssetAgentSend(Person &person);

} // namespace quorell::e2e
