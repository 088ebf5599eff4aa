#pragma once

#include "models/common/SharedValue.h"

#include <QtCore/QSet>

namespace quorell {

// Equal values made apart, shared: a long list whose records repeat a few
// values (every message of one author) then holds each of them once. Keeps
// at most `capacity` values and starts again past them, so that values seen
// once do not pile up.
template <typename T>
class SharedValuePool
{
public:
    explicit SharedValuePool(qsizetype capacity = 256)
        : m_capacity(capacity)
    {
    }

    // An equal value kept before, or this one, kept from now on.
    SharedValue<T> shared(SharedValue<T> value)
    {
        if (const auto kept = m_kept.constFind(value); kept != m_kept.cend())
            return *kept;
        if (m_kept.size() >= m_capacity)
            m_kept.clear();
        m_kept.insert(value);
        return value;
    }

private:
    qsizetype m_capacity;
    QSet<SharedValue<T>> m_kept;
};

} // namespace quorell
