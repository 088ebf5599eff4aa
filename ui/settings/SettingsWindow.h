#pragma once

#include "models/navigation/SettingsPane.h"
#include "viewmodels/settings/SettingsWindowRoot.h"
#include "ui/shell/UpdateRequiredView.h"

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

class AppState;
class SettingsWindowReader;

// The settings window: the panes, the notice that the app must be updated or
// the note that settings need a sign-in, as its root decides. Its reader
// tells the root when the window opens and closes.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize{900, 520};
    static constexpr QSize idealWindowSize{960, 620};

    // The update notice opens nothing unless given where and how.
    SettingsWindow(SettingsWindowRoot &root, AppState &appState, UpdateRequiredView::Dependencies updateNotice = {},
        QWidget *parent = nullptr);
    ~SettingsWindow() override;

    // The view the root's content stands for now.
    QWidget &content() const { return *m_content; }
    SettingsWindowReader &reader() const { return *m_reader; }

private:
    void rebuildContentWhenItChanged();
    QWidget *makeContent();

    SettingsWindowRoot &m_root;
    AppState &m_appState;
    UpdateRequiredView::Dependencies m_updateNotice;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    SettingsWindowRoot::ContentIdentity m_contentIdentity;
    // The window's last pane, kept for the panes it builds anew.
    SettingsPane m_lastPane = SettingsPane::aiConnections;
    SettingsWindowReader *m_reader;
};

} // namespace quorell
