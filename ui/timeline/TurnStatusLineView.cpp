/*
 * Switches a turn's status line between its live and its warning layout, and keeps the live one
 * current as time passes. setInputs() stores the line and its handlers, speaks what changed and
 * then picks the layout by stopUnconfirmed. While the live layout is up, a repeating task calls
 * rebuildLive() at one second intervals, since notices and the ring depend on the clock as well as
 * on the inputs. Clicks from both layouts end in run() with the stored handlers.
 */
#include "ui/timeline/TurnStatusLineView.h"

#include "base/time/Clock.h"
#include "base/time/RepeatEvery.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/timeline/TurnStatusLineAnnouncements.h"
#include "ui/timeline/TurnStatusLineLive.h"
#include "ui/timeline/TurnStatusLineWarning.h"

#include <QtWidgets/QVBoxLayout>

#include <chrono>

namespace quorell {

TurnStatusLineView::TurnStatusLineView(Clock &clock, AccessibilityAnnouncer &announcer,
    std::function<double()> deviceAhead, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_announcer(announcer)
    , m_deviceAhead(std::move(deviceAhead))
    , m_live(new TurnStatusLineLive(clock, this))
    , m_warning(new TurnStatusLineWarning(this))
{
    setObjectName(QStringLiteral("TurnStatusLineView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_live);
    layout->addWidget(m_warning);
    m_warning->hide();

    connect(m_live, &TurnStatusLineLive::openSettingsClicked, this, [this] { run(m_onOpenThisMacSettings); });
    connect(m_live, &TurnStatusLineLive::detailsClicked, this, [this] { run(m_onDetails); });
    connect(m_live, &TurnStatusLineLive::stopClicked, this, [this] { run(m_onStop); });
    connect(m_warning, &TurnStatusLineWarning::detailsClicked, this, [this] { run(m_onDetails); });
    connect(m_warning, &TurnStatusLineWarning::stopAgainClicked, this, [this] { run(m_onStop); });
}

TurnStatusLineView::~TurnStatusLineView() = default;

void TurnStatusLineView::setInputs(const TurnStatusLineViewModel &line, Action onDetails, Action onStop,
    Action onOpenThisMacSettings)
{
    m_onDetails = std::move(onDetails);
    m_onStop = std::move(onStop);
    m_onOpenThisMacSettings = std::move(onOpenThisMacSettings);
    // Has to be stored before anything is announced, because announce() takes the priority from
    // m_line.
    m_line = line;
    // The line's identifier in tests and tools.
    setProperty("accessibilityIdentifier", QStringLiteral("status-line:") + line.turnId);
    if (!m_announcements) {
        // The first line only sets the starting point and speaks nothing. It also has to exist
        // before showLayout(), which uses it without a check.
        m_announcements = std::make_unique<TurnStatusLineAnnouncements>(line);
    } else {
        for (const QString &text : m_announcements->viewModelChanged(line))
            announce(text);
    }
    showLayout();
}

void TurnStatusLineView::setUsesAccessibilityTextSize(bool accessibilitySize)
{
    m_live->setStacked(accessibilitySize);
}

bool TurnStatusLineView::isWarningShown() const
{
    // isHidden() tells only whether the warning itself was hidden. isVisible() would also be false
    // while the view or a parent is off screen, and showLayout() would then take the warning for
    // not shown.
    return !m_warning->isHidden();
}

void TurnStatusLineView::showLayout()
{
    if (m_line.stopUnconfirmed) {
        if (!isWarningShown()) {
            // Done once on entering the warning. The ticks stop so that they no longer rebuild or
            // announce a hidden layout, and liveHidden() makes the first rebuild after a return
            // silent.
            m_ticks.cancelAll();
            m_ticking = false;
            m_announcements->liveHidden();
            m_live->hide();
            m_warning->show();
        }
        m_warning->present(m_line.agentName, m_onStop.has_value(), m_onDetails.has_value());
        return;
    }
    // True on the first inputs and on the way back from the warning. Further inputs keep the
    // running task, so repeats do not pile up.
    if (isWarningShown() || !m_ticking) {
        m_warning->hide();
        m_live->show();
        startTicking();
    }
    // Shows new inputs at once instead of at the next tick.
    rebuildLive();
}

void TurnStatusLineView::rebuildLive()
{
    // One reading serves both the labels and the announcement, so they cannot disagree about the
    // notice. Without a deviceAhead function the offset is 0.
    const TurnStatusLineTick tick = turnStatusLineTick(m_line, m_clock.now(), m_deviceAhead ? m_deviceAhead() : 0.0);
    // Stop goes once the turn has ended or is already being cancelled.
    const bool showsStop = m_onStop && !m_line.isTerminal && m_line.displayStatus != RunDisplayStatus::cancelling;
    m_live->present(m_line, tick,
        {
            .openSettings = m_line.opensThisMacSettings && m_onOpenThisMacSettings.has_value(),
            .details = m_onDetails.has_value(),
            .stop = showsStop,
        });
    if (std::optional<QString> spoken = m_announcements->liveRebuilt(m_line, tick))
        announce(*spoken);
}

void TurnStatusLineView::startTicking()
{
    m_ticking = true;
    // Ends when the warning layout takes over or the line goes away.
    m_ticks.startNow([this](CancellationToken token) {
        return repeatEvery(m_clock, std::chrono::seconds(1), std::move(token), [this] { rebuildLive(); });
    });
}

void TurnStatusLineView::announce(const QString &text)
{
    // A turn that stopped on an error is told over whatever is being read.
    const bool stopped =
        m_line.displayStatus == RunDisplayStatus::failed || m_line.displayStatus == RunDisplayStatus::agentUnreachable;
    m_announcer.announce(text, stopped ? AnnouncementPriority::high : AnnouncementPriority::standard);
}

void TurnStatusLineView::run(const Action &action)
{
    // Both an absent handler and an empty function are passed over.
    if (action && *action)
        (*action)();
}

} // namespace quorell
