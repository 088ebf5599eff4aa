/*
 * Feeds the switcher's header and popup from values read through its dependencies, and carries out
 * what is chosen there. A caller first takes a header() and then hands it to listFields(), so that
 * the popup shows the activities the header was worked out from. The popup flag and the measured
 * width are the only values it holds itself, and changes to these and to the inputs go out through
 * one notifier.
 */
#include "viewmodels/sidebar/WyrleSwitcher.h"

#include "models/workspace/Thread.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/shell/ShellNavigator.h"
#include "viewmodels/shell/SurfaceReporting.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

WyrleSwitcher::WyrleSwitcher(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // The navigator is the only dependency connected here; a change in what the other ones read
    // has to be reported by calling inputsChanged().
    connect(&m_deps.navigator, &ShellNavigator::changed, this, [this] { inputsChanged(); });
}

void WyrleSwitcher::setShowSwitcher(bool shown)
{
    m_notifier.assign(m_showSwitcher, shown, Field::showSwitcher);
}

void WyrleSwitcher::setSwitcherRowWidth(qreal width)
{
    // qFuzzyCompare is relative, so next to 0 even a tiny difference would count as a change.
    // Adding 1 to both sides makes measuring noise around the initial 0 compare equal.
    if (qFuzzyCompare(width + 1, m_switcherRowWidth + 1))
        return;
    m_switcherRowWidth = width;
    m_notifier.notify(Field::switcherRowWidth);
}

void WyrleSwitcher::inputsChanged()
{
    m_notifier.notify(Field::inputs);
}

WyrleSwitcher::Header WyrleSwitcher::header() const
{
    const QList<Wyrle> wyrles = m_deps.wyrles();
    const bool loadFailed = m_deps.wyrlesLoadFailed();
    const std::optional<QString> &selectedId = m_deps.navigator.selectedWyrleId();
    Header header;
    header.currentWyrle = switcherCurrentWyrle(wyrles, selectedId);
    header.title = switcherTitle(header.currentWyrle, loadFailed);
    header.accessibilityLabel = switcherAccessibilityLabel(header.currentWyrle, loadFailed);
    // Filled before the other lines, which look their activities up here; the accessibility value
    // in turn is spoken from those lines.
    header.activities =
        wyrleActivities(wyrles, m_deps.liveActivities(), m_deps.navigator.places(), m_deps.threadsByWyrleId());
    header.otherLines = otherWyrleLines(wyrles, selectedId, header.activities);
    header.accessibilityValue = switcherAccessibilityValue(header.otherLines);
    return header;
}

WyrleSwitcherListFields WyrleSwitcher::listFields(const Header &header)
{
    // The callbacks below may outlive the switcher. The guarded pointer turns null when it is
    // destroyed, and a late choice then does nothing.
    const QPointer<WyrleSwitcher> self(this);
    // Captured by value, since the lambda may be called after the caller's header is gone; the
    // copy only shares the hash's data.
    const QHash<QString, ConversationActivity> activities = header.activities;
    const QSet<QString> unread = m_deps.unreadReplyWyrleIds();
    // The host's move goes through unchanged: the popup stays open for more.
    std::function<void(const QString &, int)> move = m_deps.onMoveWyrle;
    // The wyrles and the selection are read again here, while the activities come from the header,
    // so the header passed in should be a fresh one. A measured width of 260 gives a popup of 244.
    return {
        .wyrles = m_deps.wyrles(),
        .rowMinHeight = rowMinHeight,
        .inSheet = false,
        .popoverWidth = m_switcherRowWidth - 16,
        .selectedWyrleId = m_deps.navigator.selectedWyrleId(),
        .current = [activities](const QString &wyrleId) -> std::optional<ConversationActivity> {
            const auto found = activities.constFind(wyrleId);
            return found == activities.cend() ? std::nullopt : std::optional(*found);
        },
        .hasUnread = [unread](const QString &wyrleId) { return unread.contains(wyrleId); },
        .personName = accountName(),
        .onSelect =
            [self](const QString &wyrleId) {
                if (self)
                    self->select(wyrleId);
            },
        .onCreateWyrle =
            [self] {
                if (self)
                    self->createWyrle();
            },
        .onOpenSettings =
            [self] {
                if (self)
                    self->openSettings();
            },
        .onMoveWyrle = std::move(move),
    };
}

QString WyrleSwitcher::accountName() const
{
    return switcherAccountName(m_deps.backendUser.user());
}

void WyrleSwitcher::select(QString wyrleId)
{
    // The popup is marked closed before the navigation runs, so whatever reacts to the new
    // selection already finds it closed.
    setShowSwitcher(false);
    // The lambda refers to this function's own copy of the id, so it must not be kept beyond this
    // call.
    navigateReportingSurface(m_deps.navigator, m_deps.analytics, AnalyticsEntryPoint::switcher,
        [this, &wyrleId] { m_deps.navigator.selectWyrle(wyrleId); });
}

void WyrleSwitcher::createWyrle()
{
    setShowSwitcher(false);
    m_deps.onCreateWyrle(AnalyticsEntryPoint::switcher);
}

void WyrleSwitcher::openSettings()
{
    setShowSwitcher(false);
    m_deps.onOpenSettings(AnalyticsEntryPoint::switcher);
}

} // namespace quorell
