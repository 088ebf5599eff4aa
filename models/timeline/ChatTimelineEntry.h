#pragma once

#include "models/timeline/ApprovalRecordViewModel.h"
#include "models/timeline/ArtifactCardViewModel.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/DispatchRows.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/timeline/TurnStatusLineViewModel.h"

#include <QtCore/QDateTime>
#include <QtCore/QSharedData>
#include <QtCore/QString>
#include <QtCore/QTypeInfo>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace quorell {

// A date announced between a thread's messages.
struct DateSeparatorViewModel
{
    QString id{};
    QDateTime date{};

    bool operator==(const DateSeparatorViewModel &) const = default;
};

namespace timeline_detail {

// Where Case stands among the alternatives of Cases; their count when it is
// none of them.
template <typename Case, typename Cases, std::size_t I = 0>
constexpr std::size_t indexOf()
{
    if constexpr (I == std::variant_size_v<Cases>)
        return I;
    else if constexpr (std::is_same_v<Case, std::variant_alternative_t<I, Cases>>)
        return I;
    else
        return indexOf<Case, Cases, I + 1>();
}

} // namespace timeline_detail

// One item of a thread's timeline. The carried view model is the case; two
// entries are equal only when they are the same case with equal view models.
// The view model is shared and never changes: copying, moving or dropping an
// entry (a rebuild takes most of a long thread's entries over) touches only a
// reference count. Each case is kept in a block of its own size, so that a
// long thread's message entries do not pay for the largest rare card. An
// entry made without a case, or moved from, is an empty date separator.
class ChatTimelineEntry
{
public:
    // The cases, as a list of types.
    using Cases = std::variant<DateSeparatorViewModel, MessageBubbleViewModel, TurnStatusLineViewModel,
        ApprovalRecordViewModel, ArtifactCardViewModel, AssetTimelineCardViewModel, HandoffDispatchTimelineViewModel,
        FanoutDispatchTimelineViewModel, SystemStatusCardViewModel>;
    template <typename Case>
    static constexpr bool isCase = timeline_detail::indexOf<Case, Cases>() < std::variant_size_v<Cases>;

    ChatTimelineEntry() noexcept = default;
    // An entry of one case: ChatTimelineEntry{bubble}.
    template <typename Case>
        requires(isCase<std::remove_cvref_t<Case>>)
    ChatTimelineEntry(Case &&viewModel)
        : m_node(new CaseNode<std::remove_cvref_t<Case>>(std::forward<Case>(viewModel)))
    {
    }

    // The carried view model when it is of Case, else null.
    template <typename Case>
        requires(isCase<Case>)
    const Case *as() const
    {
        if (!m_node) {
            if constexpr (std::is_same_v<Case, DateSeparatorViewModel>)
                return &emptyDate();
            else
                return nullptr;
        }
        if (m_node->index != caseIndex<Case>())
            return nullptr;
        return &static_cast<const CaseNode<Case> &>(*m_node).value;
    }
    template <typename Case>
        requires(isCase<Case>)
    bool holds() const { return as<Case>() != nullptr; }
    // visitor(viewModel) for the carried view model.
    template <typename Visitor>
    decltype(auto) visit(Visitor &&visitor) const
    {
        if (!m_node)
            return visitor(emptyDate());
        return visitFrom<0>(visitor);
    }
    // The carried view model's id: the entry's identity in the list.
    const QString &id() const;

    // Asks the processor to fetch the shared view model ahead of a copy, so
    // that a long list's copies do not wait on memory one at a time.
    void prefetch() const
    {
        if (m_node)
            __builtin_prefetch(m_node.constData(), 1);
    }

    // Entries that share their view model are equal without a look at it.
    bool operator==(const ChatTimelineEntry &other) const;

private:
    template <typename Case>
    static constexpr std::size_t caseIndex()
    {
        return timeline_detail::indexOf<Case, Cases>();
    }

    struct Node : QSharedData
    {
        explicit Node(std::size_t i)
            : index(std::uint8_t(i))
        {
        }
        virtual ~Node() = default;
        const std::uint8_t index;
    };
    template <typename Case>
    struct CaseNode final : Node
    {
        explicit CaseNode(Case v)
            : Node(caseIndex<Case>())
            , value(std::move(v))
        {
        }
        const Case value;
    };

    // The case of a node's index, found from the first case on.
    template <std::size_t I, typename Visitor>
    decltype(auto) visitFrom(Visitor &visitor) const
    {
        using Case = std::variant_alternative_t<I, Cases>;
        if constexpr (I + 1 < std::variant_size_v<Cases>) {
            if (m_node->index != I)
                return visitFrom<I + 1>(visitor);
        }
        return visitor(static_cast<const CaseNode<Case> &>(*m_node).value);
    }

    static const DateSeparatorViewModel &emptyDate();

    QExplicitlySharedDataPointer<const Node> m_node;
};

} // namespace quorell

// One shared pointer: a list moves its entries as bytes.
Q_DECLARE_TYPEINFO(quorell::ChatTimelineEntry, Q_RELOCATABLE_TYPE);
