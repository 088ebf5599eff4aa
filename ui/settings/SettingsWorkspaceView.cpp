#include "ui/settings/SettingsWorkspaceView.h"

#include "ui/design/ColorSchemeFollower.h"
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include <QtGui/QFont>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int settingsSidebarWidth = 200;

// Stands in for a pane's page until the pane itself is built.
QWidget *makeSettingsPanePage(SettingsPane pane)
{
    auto *page = new QWidget;
    page->setObjectName(json::rawValue(pane));
    auto *heading = new QLabel(SettingsWorkspaceView::title(pane), page);
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    heading->setFont(font);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addWidget(heading);
    layout->addStretch();
    return page;
}

} // namespace

SettingsWorkspaceView::SettingsWorkspaceView(AppState &appState, SettingsWindowRoot *window, SettingsPane lastPane,
                                             QWidget *parent)
    : QWidget(parent)
    , m_model(new SettingsWorkspaceModel(appState, window, lastPane, this))
    , m_paneList(new QListWidget(this))
    , m_pages(new QStackedWidget(this))
{
    m_paneList->setObjectName(QStringLiteral("settingsPaneList"));
    m_paneList->setFixedWidth(settingsSidebarWidth);
    m_paneList->setFrameShape(QFrame::NoFrame);
    followColorScheme(*this, [list = m_paneList](ColorScheme scheme) {
        list->setStyleSheet(
            QStringLiteral("QListWidget { background: %1; color: %3; padding: 12px 8px; outline: 0; }"
                           "QListWidget::item { padding: 6px 8px; border-radius: 6px; }"
                           "QListWidget::item:selected { background: %2; color: %3; }")
                .arg(stoneColor(StoneColor::selection, scheme).name(), stoneColor(StoneColor::border, scheme).name(),
                     stoneColor(StoneColor::text, scheme).name()));
    });

    for (const auto &entry : rawValues(SettingsPane{})) {
        auto *item = new QListWidgetItem(title(entry.value), m_paneList);
        item->setData(Qt::UserRole, static_cast<int>(entry.value));
        m_pages->addWidget(makeSettingsPanePage(entry.value));
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_paneList);
    layout->addWidget(m_pages, 1);

    showPane(m_model->selectedPane());
    connect(m_model, &SettingsWorkspaceModel::selectedPaneChanged, this, &SettingsWorkspaceView::showPane);
    connect(m_paneList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (const QListWidgetItem *item = m_paneList->item(row))
            m_model->selectPane(static_cast<SettingsPane>(item->data(Qt::UserRole).toInt()));
    });
}

QString SettingsWorkspaceView::title(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::aiConnections: return tr("AI");
    case SettingsPane::connectedApps: return tr("Apps");
    case SettingsPane::learning: return tr("Learning");
    case SettingsPane::usage: return tr("Usage");
    case SettingsPane::thisMac: return tr("This Mac");
    case SettingsPane::appearance: return tr("Appearance");
    case SettingsPane::notifications: return tr("Notifications");
    case SettingsPane::account: return tr("Account");
    case SettingsPane::about: return tr("About");
    }
    return {};
}

QWidget &SettingsWorkspaceView::currentPage() const
{
    return *m_pages->currentWidget();
}

void SettingsWorkspaceView::showPane(SettingsPane pane)
{
    // The list and the pages are in the panes' order.
    const int row = static_cast<int>(pane);
    m_pages->setCurrentIndex(row);
    m_paneList->setCurrentRow(row);
}

} // namespace quorell
