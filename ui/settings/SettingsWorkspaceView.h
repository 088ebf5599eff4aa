#pragma once

#include "ui/settings/SettingsPaneView.h"
#include "viewmodels/settings/SettingsWorkspaceModel.h"

#include <QtWidgets/QWidget>

#include <array>

class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace quorell {

// The settings panes as tabs, in the panes' order. Each tab is a stack
// whose root is the pane's page; the stack is built anew whenever its
// identity changes (a request consumed for its pane), which drops any page
// pushed on it. Each stack hands the pane's registry of uncatalogued pushes
// to its pages. It takes the initial request each time it comes on screen.
class SettingsWorkspaceView final : public QWidget
{
    Q_OBJECT

public:
    struct PaneLabel
    {
        QString title;
        // The name of its symbol (ui/design/Symbols.h).
        QString symbol;
    };

    SettingsWorkspaceView(SettingsWorkspaceModel::Dependencies dependencies,
        const std::optional<WorkspaceTabType> &request, SettingsPaneBuilders builders,
        SettingsWorkspaceModel::PathPaneChanged onPathPaneChanged = {}, QWidget *parent = nullptr);

    static PaneLabel paneLabel(SettingsPane pane);

    SettingsWorkspaceModel &model() const { return *m_model; }
    QTabWidget &tabs() const { return *m_tabs; }
    // The stack of a pane's tab; its "identity" property is its identity.
    QStackedWidget &stack(SettingsPane pane) const;
    // The page on top of the selected tab's stack.
    QWidget &currentPage() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    static constexpr size_t paneCount = rawValues(SettingsPane{}).size();

    // Builds the stacks whose identity changed.
    void rebuildStacks();
    void showSelectedPane();

    SettingsPaneBuilders m_builders;
    SettingsWorkspaceModel *m_model;
    QTabWidget *m_tabs;
    std::array<QVBoxLayout *, paneCount> m_tabLayouts{};
    std::array<QStackedWidget *, paneCount> m_stacks{};
};

} // namespace quorell
