#pragma once

#include "platform/clipboard/Clipboard.h"

#include <QtCore/QList>

namespace quorell::test {

// A clipboard in memory that keeps every write and counts every change; it
// can be made to refuse.
class RecordingClipboard final : public Clipboard
{
public:
    struct Write
    {
        QString text;
        bool concealed;

        friend bool operator==(const Write &, const Write &) = default;
    };

    bool setText(const QString &text, bool concealed) override
    {
        if (m_refuses)
            return false;
        m_writes.append({text, concealed});
        m_text = text;
        ++m_changes;
        return true;
    }
    QString text() const override { return m_text; }
    void clear() override
    {
        m_text.clear();
        ++m_changes;
        ++m_clears;
    }
    qint64 changeCount() const override { return m_changes; }

    void setRefuses(bool refuses) { m_refuses = refuses; }
    const QList<Write> &writes() const { return m_writes; }
    int clears() const { return m_clears; }

private:
    QList<Write> m_writes;
    QString m_text;
    qint64 m_changes = 0;
    int m_clears = 0;
    bool m_refuses = false;
};

} // namespace quorell::test
