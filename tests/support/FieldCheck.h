#pragma once

// "Every field matters": one line a field, each changing a copy of a sample
// value and expecting a different value.
//
//   test::FieldCheck(sample, test::JSONRoundTrip::checked)
//       .field("name", &Wyrle::name, u8("Other"))
//       .change("settings.privacy", [](Wyrle &w) { w.settings->notificationPrivacy = false; });

#include "base/json/Codec.h"
#include "base/json/Document.h"

#include <gtest/gtest.h>

#include <QtCore/QHashFunctions>

#include <concepts>
#include <type_traits>
#include <utility>

namespace quorell::test {

// clang-format off
template <typename T>
concept Hashable = requires(const T &value) {
    { qHash(value, size_t(0)) } -> std::convertible_to<size_t>;
};
// clang-format on

// Where a check was written. Not std::source_location: libstdc++ offers it
// only to compilers with __builtin_source_location, which clang 14 lacks.
struct CallSite
{
    static constexpr CallSite here(const char *file = __builtin_FILE(), int line = __builtin_LINE())
    {
        return {file, line};
    }

    const char *file;
    int line;
};

// Whether a changed field must also survive writing and reading back.
enum class JSONRoundTrip { skipped, checked };

// The check ends each change with: unequal to the sample, a different hash
// whenever T has one, and, when asked, the same value after a JSON round trip.
template <typename T>
class FieldCheck
{
public:
    explicit FieldCheck(T sample, JSONRoundTrip roundTrip = JSONRoundTrip::skipped,
        const CallSite &where = CallSite::here())
        : m_sample(std::move(sample))
        , m_roundTrip(roundTrip)
    {
        // Otherwise every field would seem to be lost.
        const ::testing::ScopedTrace trace(where.file, where.line, "the sample");
        expectRoundTrip(m_sample);
    }

    // The field set to value, which must differ from the sample's.
    template <typename M>
    const FieldCheck &field(const char *name, M T::*member, std::type_identity_t<M> value,
        const CallSite &where = CallSite::here()) const
    {
        return change(
            name, [&](T &t) { t.*member = std::move(value); }, where);
    }

    // Any change of one field, for nested fields and containers.
    template <std::invocable<T &> Change>
    const FieldCheck &change(const char *name, Change &&apply, const CallSite &where = CallSite::here()) const
    {
        const ::testing::ScopedTrace trace(where.file, where.line, name);
        T changed = m_sample;
        std::forward<Change>(apply)(changed);
        EXPECT_FALSE(changed == m_sample) << "the field takes no part in equality";
        if constexpr (Hashable<T>) {
            EXPECT_NE(qHash(changed, 0), qHash(m_sample, 0)) << "the field takes no part in the hash";
        }
        expectRoundTrip(changed);
        return *this;
    }

private:
    void expectRoundTrip(const T &value) const
    {
        if (m_roundTrip == JSONRoundTrip::skipped)
            return;
        if constexpr (json::ReadableRecord<T> && json::WritableRecord<T>) {
            EXPECT_TRUE(json::decode<T>(json::encode(value)) == value)
                << "lost in JSON: " << json::encode(value).toStdString();
        } else {
            ADD_FAILURE() << "a round trip needs a JSON record";
        }
    }

    T m_sample;
    JSONRoundTrip m_roundTrip;
};

} // namespace quorell::test
