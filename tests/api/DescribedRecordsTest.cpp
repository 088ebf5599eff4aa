#include "tests/support/DescribedRecordCheck.h"


namespace quorell {

// SAMPLES-BEGIN
// SAMPLES-END

namespace {

template<typename T>
class DescribedAPIRecord : public ::testing::Test
{
};
TYPED_TEST_SUITE_P(DescribedAPIRecord);

TYPED_TEST_P(DescribedAPIRecord, readsWhatItWritesAndNamesEachMissingKey)
{
    test::checkDescribedRecord<TypeParam>();
}
REGISTER_TYPED_TEST_SUITE_P(DescribedAPIRecord, readsWhatItWritesAndNamesEachMissingKey);

// Every record of this layer that describes its fields, by area.
} // namespace
} // namespace quorell
