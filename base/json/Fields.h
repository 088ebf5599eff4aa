#pragma once

#include <QtCore/QAnyStringView>

#include <optional>
#include <tuple>
#include <type_traits>

namespace quorell::json {

template <typename T>
struct Codec;
struct MillisecondDate; // Codec.h

// A plain record names each field once, with its wire name and its rule, and
// its reader and writer both come from that one description
// (DescribedRecord.h). Its header declares the description and NoteFields.h
// beside it defines it, so that only the record's source and its tests see
// this header:
//
//     struct Note                               // Note.h
//     {
//         ...
//         static auto jsonFields(); // NoteFields.h
//     };
//
//     inline auto Note::jsonFields()            // NoteFields.h
//     {
//         return json::fields(json::required("id", &Note::id),
//                             json::optional("title", &Note::title),
//                             json::valueOr("member_ids", &Note::memberIds, {}),
//                             json::required<json::MillisecondDate>("sent_at", &Note::sentAt));
//     }
//
// Fields are read in the order named, so the first of several faults is the
// one reported. A record whose rules go beyond these (a value that decides
// which keys are read, a fallback on a wrong type, JSON inside a string)
// stays hand-written.
enum class Rule {
    required, // absent or null fails; always written
    optional, // absent or null is nullopt; nullopt is left out, never null
    valueOr,  // absent or null is the fallback; always written
};

template <Rule R, typename Record, typename Member, typename FieldCodec>
struct Field
{
    static constexpr Rule rule = R;
    using Type = Member;
    using CodecType = FieldCodec;
    // The member as it is declared: std::optional<Member> for an optional one.
    using Stored = std::conditional_t<R == Rule::optional, std::optional<Member>, Member>;

    QAnyStringView key;
    Stored Record::*member;
};

template <typename Record, typename Member, typename FieldCodec>
struct FieldWithFallback : Field<Rule::valueOr, Record, Member, FieldCodec>
{
    Member fallback;
};

template <typename Record, typename... F>
struct Fields
{
    using RecordType = Record;
    std::tuple<F...> all;
};

namespace detail {
template <typename C, typename M>
using CodecOr = std::conditional_t<std::is_void_v<C>, Codec<M>, C>;

template <typename F>
struct FieldRecord;
template <Rule R, typename Record, typename Member, typename C>
struct FieldRecord<Field<R, Record, Member, C>>
{
    using type = Record;
};
template <typename Record, typename Member, typename C>
struct FieldRecord<FieldWithFallback<Record, Member, C>>
{
    using type = Record;
};
} // namespace detail

// C names a codec in place of the member type's own.
template <typename C = void, typename Record, typename M>
constexpr auto required(QAnyStringView key, M Record::*member)
{
    return Field<Rule::required, Record, M, detail::CodecOr<C, M>>{key, member};
}

template <typename C = void, typename Record, typename M>
constexpr auto optional(QAnyStringView key, std::optional<M> Record::*member)
{
    return Field<Rule::optional, Record, M, detail::CodecOr<C, M>>{key, member};
}

template <typename C = void, typename Record, typename M>
auto valueOr(QAnyStringView key, M Record::*member, std::type_identity_t<M> fallback)
{
    return FieldWithFallback<Record, M, detail::CodecOr<C, M>>{{key, member}, std::move(fallback)};
}

template <typename First, typename... Rest>
auto fields(First first, Rest... rest)
{
    using Record = typename detail::FieldRecord<First>::type;
    return Fields<Record, First, Rest...>{{std::move(first), std::move(rest)...}};
}

// A record that describes its fields.
// clang-format off
template <typename T>
concept DescribedRecord = requires { T::jsonFields(); };
// clang-format on

} // namespace quorell::json
