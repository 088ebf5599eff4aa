#pragma once

#include <QtCore/QObject>

#include <functional>

namespace quorell {

class Clock;

// The copied look of a copy button: on at each copy, off two seconds of
// continuous time after the latest one.
class CopyFeedback final : public QObject
{
    Q_OBJECT

public:
    static constexpr int shownSeconds = 2;

    CopyFeedback(std::function<void()> copy, Clock &clock, QObject *parent = nullptr);

    bool copied() const { return m_copied; }
    void performCopy();

Q_SIGNALS:
    void changed();

private:
    std::function<void()> m_copy;
    Clock &m_clock;
    bool m_copied = false;
    int m_copyCount = 0;
};

} // namespace quorell
