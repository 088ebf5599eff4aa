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

// One item of a thread's timeline. The carried view model is the case; two
// entries are equal only when they are the same case with equal view models.
// The view model is shared and never changes: copying, moving or dropping an
// entry (a rebuild takes most of a long thread's entries over) touches only a
// reference count. An entry made without a case, or moved from, is an empty
// date separator.
class ChatTimelineEntry
{
public:
    using Value = std::variant<DateSeparatorViewModel, MessageBubbleViewModel, TurnStatusLineViewModel,
        ApprovalRecordViewModel, ArtifactCardViewModel, AssetTimelineCardViewModel, HandoffDispatchTimelineViewModel,
        FanoutDispatchTimelineViewModel, SystemStatusCardViewModel>;

    ChatTimelineEntry() noexcept = default;
    // An entry of one case: ChatTimelineEntry{bubble}.
    template <typename Case>
        requires(
            std::is_constructible_v<Value, Case &&> && !std::is_same_v<std::remove_cvref_t<Case>, ChatTimelineEntry>)
    ChatTimelineEntry(Case &&viewModel)
        : m_shared(new Shared{Value(std::forward<Case>(viewModel))})
    {
    }

    const Value &value() const { return m_shared ? m_shared->value : emptyValue(); }
    // The carried view model's id: the entry's identity in the list.
    const QString &id() const;

    // Asks the processor to fetch the shared view model ahead of a copy, so
    // that a long list's copies do not wait on memory one at a time.
    void prefetch() const
    {
        if (m_shared)
            __builtin_prefetch(m_shared.constData(), 1);
    }

    // Entries that share their view model are equal without a look at it.
    bool operator==(const ChatTimelineEntry &other) const
    {
        return m_shared == other.m_shared || value() == other.value();
    }

private:
    struct Shared : QSharedData
    {
        explicit Shared(Value v)
            : value(std::move(v))
        {
        }
        const Value value;
    };

    static const Value &emptyValue();

    QExplicitlySharedDataPointer<const Shared> m_shared;
};

} // namespace quorell

// One shared pointer: a list moves its entries as bytes.
Q_DECLARE_TYPEINFO(quorell::ChatTimelineEntry, Q_RELOCATABLE_TYPE);
