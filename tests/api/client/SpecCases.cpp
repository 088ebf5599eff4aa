/*
 * Compares each built spec with its expected parts, using checks that do not stop, so one mismatch
 * hides neither the others nor later rows.
 */
#include "tests/api/client/SpecCases.h"

#include <gtest/gtest.h>

namespace quorell::test {

void expectSpecCases(std::initializer_list<SpecCase> cases)
{
    for (const SpecCase &c : cases) {
        SCOPED_TRACE(c.path.text.toStdString());
        EXPECT_EQ(c.spec.path, c.path.text);
        EXPECT_EQ(c.spec.method, c.method);
        EXPECT_EQ(c.spec.policy, c.policy);
        EXPECT_EQ(c.spec.headers, c.headers);
        EXPECT_TRUE(c.spec.body == c.body);
    }
}

} // namespace quorell::test
