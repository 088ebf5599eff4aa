#include "app/root/HomeView.h"

#include "viewmodels/shell/ShellNavigator.h"
#include "models/workspace/Wyrle.h"
#include "services/appstate/AppState.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

HomeView::HomeView(const Dependencies &dependencies, QWidget *parent)
    : QWidget(parent)
    , m_wyrles(dependencies.wyrles)
    , m_navigator(new ShellNavigator(
          {
              .visits = dependencies.visits,
              .placeStore = dependencies.placeStore,
              .clock = dependencies.clock,
              .appState = dependencies.appState,
              .journeys = dependencies.journeys,
              .currentSignIn = [&appState = dependencies.appState] { return qint64(appState.signInEpoch()); },
              .destinationChanged = [&appState = dependencies.appState] { appState.beginNotificationNavigation(); },
              .discardThreadState = dependencies.discardThreadState,
          },
          this))
{
    setObjectName(QStringLiteral("HomeView"));
    // Either layout lands where the other stood.
    connect(m_navigator, &ShellNavigator::changed, this, [this] { m_handoff.setPlace(m_navigator->carriedPlace()); });
    dependencies.observeWyrles(this, [this] { restoreSelection(); });
    restoreSelection();
}

HomeView::~HomeView() = default;

void HomeView::restoreSelection()
{
    const QList<Wyrle> wyrles = m_wyrles();
    QSet<QString> validIds;
    for (const Wyrle &wyrle : wyrles)
        validIds.insert(wyrle.id);
    if (const std::optional<QString> &selected = m_navigator->selectedWyrleId(); selected && validIds.contains(*selected))
        return;
    // With no wyrle flagged default the selection stays as it is, even when
    // the account's last opened wyrle is among the loaded ones.
    const auto fallback = std::find_if(wyrles.cbegin(), wyrles.cend(), [](const Wyrle &wyrle) { return wyrle.isDefault; });
    if (fallback != wyrles.cend())
        m_navigator->restoreSelection(fallback->id, validIds);
}

} // namespace quorell
