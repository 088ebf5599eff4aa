#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

namespace quorell {

// Per thread id, the number of thread screens showing that thread now. The
// root makes one; a screen adds one when it appears and removes one when it
// goes. Main thread only.
class VisibleThreadCounts
{
public:
    void add(const QString &threadId);
    // Deletes the entry when its count would fall below one.
    void remove(const QString &threadId);
    bool isVisible(const QString &threadId) const { return m_counts.contains(threadId); }
    int count(const QString &threadId) const { return m_counts.value(threadId); }

private:
    QHash<QString, int> m_counts;
};

} // namespace quorell
