#include "ui/settings/SettingsWorkspaceView.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/UnseenHeading.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/settings/SettingsTabBar.h"
#include "ui/shell/UncataloguedPushMarker.h"

#include <QtCore/QVariant>
#include <QtGui/QShowEvent>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SettingsWorkspaceView::SettingsWorkspaceView(SettingsWorkspaceModel::Dependencies dependencies,
    const std::optional<WorkspaceTabType> &request, SettingsPaneBuilders builders,
    SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged, QWidget *parent)
    : QWidget(parent)
    , m_builders(std::move(builders))
    , m_model(new SettingsWorkspaceModel(std::move(dependencies), request, std::move(onPathPaneChanged), this))
    , m_tabs(new SettingsTabs(this))
{
    setObjectName(QStringLiteral("SettingsWorkspaceView"));
    m_tabs->setDocumentMode(true);
    for (const auto &entry : rawValues(SettingsPane{})) {
        auto *tab = new QWidget;
        m_tabLayouts.at(size_t(entry.value)) = new QVBoxLayout(tab);
        m_tabLayouts.at(size_t(entry.value))->setContentsMargins(0, 0, 0, 0);
        m_tabLayouts.at(size_t(entry.value))->setSpacing(0);
        // Only the tab bar shows the page's title: a screen reader meets it first in the page.
        m_tabLayouts.at(size_t(entry.value))->addWidget(new UnseenHeading(paneLabel(entry.value).title, tab));
        const int index = m_tabs->addTab(tab, paneLabel(entry.value).title);
        // A shortened title is read whole in its tip.
        m_tabs->setTabToolTip(index, paneLabel(entry.value).title);
    }
    // The symbols are drawn in one ink: drawn again when the scheme changes.
    followColorScheme(*m_tabs, [this](ColorScheme scheme) {
        const QColor ink = stoneColor(StoneColor::text, scheme);
        int index = 0;
        for (const auto &entry : rawValues(SettingsPane{}))
            m_tabs->setTabIcon(index++, symbolIcon(paneLabel(entry.value).symbol, ink));
    });
    rebuildStacks();
    showSelectedPane();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    connect(m_model, &SettingsWorkspaceModel::changed, this, [this](SettingsWorkspaceModel::Field field) {
        if (field == SettingsWorkspaceModel::Field::request)
            rebuildStacks();
        else
            showSelectedPane();
    });
    // The model ignores the pick of the pane it already selected.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_model->setSelectedPane(static_cast<SettingsPane>(index));
    });
}

SettingsWorkspaceView::PaneLabel SettingsWorkspaceView::paneLabel(SettingsPane pane)
{
    using P = SettingsPane;
    switch (pane) {
    case P::aiConnections:
        return {tr("AI"), QStringLiteral("key")};
    case P::connectedApps:
        return {tr("Apps"), QStringLiteral("puzzlepiece.extension")};
    case P::learning:
        return {tr("Learning"), QStringLiteral("brain.head.profile")};
    case P::usage:
        return {tr("Usage"), QStringLiteral("chart.bar.xaxis")};
    case P::thisMac:
        return {tr("This Computer"), QStringLiteral("laptopcomputer")};
    case P::appearance:
        return {tr("Appearance"), QStringLiteral("paintbrush")};
    case P::notifications:
        return {tr("Notifications"), QStringLiteral("bell")};
    case P::account:
        return {tr("Account"), QStringLiteral("person.crop.circle")};
    case P::about:
        return {tr("About"), QStringLiteral("info.circle")};
    }
    return {};
}

QStackedWidget &SettingsWorkspaceView::stack(SettingsPane pane) const
{
    return *m_stacks.at(size_t(pane));
}

QWidget &SettingsWorkspaceView::currentPage() const
{
    return *stack(m_model->selectedPane()).currentWidget();
}

void SettingsWorkspaceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back from the minimised window is no new appearance.
    if (!event->spontaneous())
        m_model->applyInitialRequest();
}

void SettingsWorkspaceView::rebuildStacks()
{
    for (const auto &entry : rawValues(SettingsPane{})) {
        const SettingsPane pane = entry.value;
        const QString identity = m_model->stackIdentity(pane);
        QStackedWidget *&stack = m_stacks.at(size_t(pane));
        if (stack && stack->property("identity").toString() == identity)
            continue;
        // A page of the old stack may be the one asking, from inside its own handler.
        if (stack) {
            stack->hide();
            stack->deleteLater();
        }
        stack = new QStackedWidget;
        stack->setProperty("identity", identity);
        setUncataloguedPushes(*stack, &m_model->pushes(pane));
        stack->addWidget(m_builders[pane]({.request = m_model->requestFor(pane), .notice = m_model->paneNotice(pane)}));
        QVBoxLayout *tab = m_tabLayouts.at(size_t(pane));
        tab->addWidget(stack);
        // A layout shows a new child only later; the tab on screen shows it now.
        if (tab->parentWidget()->isVisible())
            stack->show();
    }
}

void SettingsWorkspaceView::showSelectedPane()
{
    // The tabs are in the panes' order.
    m_tabs->setCurrentIndex(static_cast<int>(m_model->selectedPane()));
}

} // namespace quorell
