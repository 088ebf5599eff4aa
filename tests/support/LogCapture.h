#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace quorell::test {

// The messages written to one logging category, or to every one, while it
// lives; the handler installed before it gets everything back at the end.
// One at a time.
class LogCapture
{
public:
    // Every category.
    LogCapture();
    explicit LogCapture(const char *category);
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    ~LogCapture();

    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QByteArray m_category;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

} // namespace quorell::test
