#pragma once

#include "base/async/TaskGroup.h"
#include "models/timeline/TurnStatusLineViewModel.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class TurnStatusLineAnnouncements;
class TurnStatusLineLive;
class TurnStatusLineWarning;

// The one-line status of an agent turn in the timeline. While the stop is
// not reported unconfirmed it is live: it re-reads the view model's
// time-dependent notices once a second and offers Open Settings, Details and
// Stop; otherwise it warns that the stop was not confirmed and offers Stop
// again and Details. A missing action hides its button. Changes are
// announced to screen readers, each text once until another replaces it.
class TurnStatusLineView final : public QWidget
{
    Q_OBJECT

public:
    using Action = std::optional<std::function<void()>>;

    // clock, announcer outlive the view; deviceAhead tells how many seconds
    // the device clock runs ahead of the server's, read at each tick.
    TurnStatusLineView(Clock &clock, AccessibilityAnnouncer &announcer, std::function<double()> deviceAhead,
        QWidget *parent = nullptr);
    ~TurnStatusLineView() override;

    // The first call is the line appearing; later ones are changes.
    void setInputs(const TurnStatusLineViewModel &line, Action onDetails, Action onStop, Action onOpenThisMacSettings);
    // An accessibility text size puts the actions under the text.
    void setUsesAccessibilityTextSize(bool accessibilitySize);

    const TurnStatusLineViewModel &viewModel() const { return m_line; }
    bool isWarningShown() const;
    bool isTicking() const { return m_ticking; }

private:
    void showLayout();
    void rebuildLive();
    void startTicking();
    void announce(const QString &text);
    static void run(const Action &action);

    Clock &m_clock;
    AccessibilityAnnouncer &m_announcer;
    std::function<double()> m_deviceAhead;
    TurnStatusLineViewModel m_line;
    Action m_onDetails;
    Action m_onStop;
    Action m_onOpenThisMacSettings;
    std::unique_ptr<TurnStatusLineAnnouncements> m_announcements;
    TurnStatusLineLive *m_live;
    TurnStatusLineWarning *m_warning;
    bool m_ticking{false};
    TaskGroup m_ticks;
};

} // namespace quorell
