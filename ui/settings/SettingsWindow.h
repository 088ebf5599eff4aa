#pragma once

#include "viewmodels/settings/SettingsWindowRoot.h"
#include "ui/settings/SettingsPaneView.h"
#include "ui/shell/UpdateRequiredView.h"

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

class QKeyEvent;

namespace quorell {

class AnalyticsService;
class AppState;
class SettingsWindowReader;
class TypographyKeyedHost;
class TypographyManager;
class UserDefaults;

// The settings window: the panes, the notice that the app must be updated or
// the note that settings need a sign-in, as its root decides. Its reader
// tells the root when the window opens and closes. Ctrl+W closes it, and so
// does an Escape that nothing inside it used. Tab goes round it in reading
// order.
class SettingsWindow final : public QWidget
{
    Q_OBJECT

public:
    // Both are bounded by the free area of the window's screen: on a small
    // screen the window takes the screen, and the panes fit in it. The
    // panes and every tab's title fit in the least.
    static constexpr QSize minimumWindowSize{640, 460};
    static constexpr QSize idealWindowSize{960, 620};

    // The panes keep the window's last pane in `defaults`, under the
    // settings window's own scope; the content is made anew at every change
    // of typography; the update notice opens nothing unless given where and how.
    SettingsWindow(SettingsWindowRoot &root, AppState &appState, AnalyticsService &analytics, UserDefaults &defaults,
        TypographyManager &typography, SettingsPaneBuilders panes, UpdateRequiredView::Dependencies updateNotice = {},
        QWidget *parent = nullptr);
    ~SettingsWindow() override;

    // The view the root's content stands for now.
    QWidget &content() const;
    SettingsWindowReader &reader() const { return *m_reader; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    // The window with its frame inside the screen's free area, once the
    // frame is known: none of it, the end of a pane included, lies off screen.
    void keepOnScreen();
    void rebuildContentWhenItChanged();
    QWidget *makeContent(QWidget *parent);

    SettingsWindowRoot &m_root;
    AppState &m_appState;
    AnalyticsService &m_analytics;
    UserDefaults &m_defaults;
    UpdateRequiredView::Dependencies m_updateNotice;
    SettingsPaneBuilders m_panes;
    TypographyKeyedHost *m_host = nullptr;
    SettingsWindowRoot::ContentIdentity m_contentIdentity;
    SettingsWindowReader *m_reader;
};

} // namespace quorell
