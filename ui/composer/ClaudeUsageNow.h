#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "viewmodels/composer/ClaudeUsage.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace quorell {

class Clock;

// Shows what its content makes of the usage readings as of the present, and
// makes it again at the next reset moment, so a reading whose window has
// reset disappears on time without a reload. It waits only while shown.
class ClaudeUsageNow final : public QWidget
{
    Q_OBJECT

public:
    // What is shown for the readings as of now; null shows nothing.
    using Content = std::function<QWidget *(const ClaudeUsage &usage, QWidget *parent)>;

    ClaudeUsageNow(Content content, Clock &clock, QWidget *parent = nullptr);
    ~ClaudeUsageNow() override;

    // Idempotent: the readings as built, with the moment they were built for.
    void setUsage(const ClaudeUsage &usage);

    // The readings the content was last made from.
    const std::optional<ClaudeUsage> &shownUsage() const { return m_shownUsage; }
    // The content made from them; null when it made none.
    QWidget *content() const { return m_shown; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QCoro::Task<void> waitForReset(QPointer<ClaudeUsageNow> self, Clock *clock, QDateTime reset,
        CancellationToken token);
    void refresh();
    void stopWaiting();

    Content m_content;
    Clock &m_clock;
    ClaudeUsage m_usage;
    // The latest reset moment waited for; none stands for the distant past.
    std::optional<QDateTime> m_resetPassed;
    std::optional<ClaudeUsage> m_shownUsage;
    QWidget *m_shown = nullptr;
    TaskGroup m_tasks;
    TaskHandle m_wait;
    std::optional<QDateTime> m_waitingFor;
};

} // namespace quorell
