// The run ids this computer puts into a Hermes server's request paths.

#include "localagent/runtimes/HermesRunId.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermesrunidtest {
namespace {

// Puts tables of strings through the two static checks of HermesRunId. One judges a whole id, the
// other looks just for characters outside ASCII letters, digits, "_" and "-", so an empty text
// passes the second but is no valid id.
TEST(HermesRunId, AcceptsFiveTo128CharactersAfterTheRunPrefix)
{
    // The prefix counts towards the length: 4 + 124 = 128 is the longest id, 4 + 125 is too long,
    // and "run_" alone is too short. The prefix must be in lower case.
    const struct
    {
        QString id;
        bool valid;
    } cases[] = {
        {u"run_abc"_s, true},
        {u"run_A-9_z"_s, true},
        {u"run_a"_s, true},
        {u"run_"_s + QString(124, u'x'), true},
        {u"run_"_s + QString(125, u'x'), false},
        {u"run_"_s, false},
        {u"abc"_s, false},
        {u"RUN_abc"_s, false},
        {u"xrun_abc"_s, false},
        {u"run_a/b"_s, false},
        {u"run_a.b"_s, false},
        {u"run_a b"_s, false},
        {u"run_\u00e9"_s, false},
        {u""_s, false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HermesRunId::isValidHermesRunId(c.id), c.valid) << c.id.toStdString();
}

TEST(HermesRunId, FindsCharactersOutsideTheRunIdSet)
{
    EXPECT_FALSE(HermesRunId::hasInvalidRunIdCharacter(u""_s));
    EXPECT_FALSE(HermesRunId::hasInvalidRunIdCharacter(u"Az09_-"_s));
    // U+0661 is a digit in Unicode but not in ASCII, so a check with QChar::isDigit() would let it
    // through.
    for (const QString &text : {u"a/b"_s, u"ab%2F"_s, u"a"_s + QChar(0), u"\u0661"_s, u"a\U0001F600"_s})
        EXPECT_TRUE(HermesRunId::hasInvalidRunIdCharacter(text)) << text.toStdString();
}

} // namespace
} // namespace quorell::hermesrunidtest
