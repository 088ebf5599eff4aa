#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class AppState;

// What the settings window shows and whether it is open. The window's widgets
// draw what this decides; the window's reader reports its openings and
// closings here. It is also the panes' view of the window's visit: they
// clear pendingOpen once they have handled an opening. Main thread only.
class SettingsWindowRoot final : public QObject
{
    Q_OBJECT

public:
    // Given by the creator, recomputed by it whenever one of them changes.
    struct Inputs
    {
        // This build is older than the backend's minimum build.
        bool requiresAppUpdate = false;
        // The settings panes may be shown.
        bool showsSettings = false;
        // The signed-in session's id, the identity of the panes.
        std::optional<QString> accountId{};
        bool operator==(const Inputs &) const = default;
    };

    // The panes show only on the main content route and while signed in;
    // onboarding and key sync keep the sign-in note.
    static Inputs inputs(bool requiresAppUpdate, bool isMainContentRoute, bool isAuthenticated,
        std::optional<QString> sessionId);

    enum class Content { updateRequired, settingsPanes, signInNote };

    // Content is built anew whenever this changes: a new opening that can show
    // settings brings fresh panes, and so does another account.
    struct ContentIdentity
    {
        Content content = Content::signInNote;
        bool openedShowingSettings = false;
        // Only the panes are identified by the account.
        std::optional<QString> accountId{};
        bool operator==(const ContentIdentity &) const = default;
    };

    enum class Field { inputs, pendingOpen, isOpen, openedShowingSettings };
    Q_ENUM(Field)

    SettingsWindowRoot(AppState &appState, Inputs inputs, QObject *parent = nullptr);

    const Inputs &currentInputs() const { return m_inputs; }
    // A change of account clears pendingOpen.
    void setInputs(Inputs inputs);

    Content content() const;
    ContentIdentity contentIdentity() const;

    // A window opening that the panes have not handled yet.
    bool pendingOpen() const { return m_pendingOpen; }
    void setPendingOpen(bool pending);
    bool isOpen() const { return m_isOpen; }
    // Whether the window was last opened while the panes could be shown.
    bool openedShowingSettings() const { return m_openedShowingSettings; }

    // The window became key after being closed.
    void windowOpened();
    // The window closes; forgets where settings were opened from.
    void windowClosed();

Q_SIGNALS:
    // After every real change, once the whole step has been applied.
    void changed(SettingsWindowRoot::Field field);

private:
    struct OpenState
    {
        bool pendingOpen = false;
        bool isOpen = false;
        bool openedShowingSettings = false;
    };
    void applyOpenState(OpenState next);

    FieldNotifier<SettingsWindowRoot, Field> m_notifier{*this, &SettingsWindowRoot::changed};
    AppState &m_appState;
    Inputs m_inputs;
    bool m_pendingOpen = false;
    bool m_isOpen = false;
    bool m_openedShowingSettings = false;
};

} // namespace quorell
