#pragma once

#include "ui/focus/FocusedValues.h"

#include <QtCore/QPointer>

#include <any>
#include <optional>

namespace quorell {

class AlongsideApprovals;

// A value a host widget gives every view inside it, whatever has focus: the
// view reads the nearest host's value up its parents, and none outside every
// host. Keys are those of focused values. A view built before it is placed
// reads again once it has its parent.
template <FocusedValueKey K>
void setEnvironmentValue(QWidget &host, std::optional<typename K::Value> value)
{
    publishFocusedValue<K>(host, std::move(value));
}

template <FocusedValueKey K>
std::optional<typename K::Value> environmentValue(const QWidget *view)
{
    if (const std::any *value = focus::find(view, K::name))
        return std::any_cast<typename K::Value>(*value);
    return std::nullopt;
}

// The window's approvals shown beside a conversation, set by the approvals
// host over the home content; none outside it.
struct AlongsideApprovalsKey
{
    using Value = QPointer<AlongsideApprovals>;
    static constexpr QLatin1StringView name{"AlongsideApprovalsKey"};
};

} // namespace quorell
