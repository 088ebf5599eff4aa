/*
 * Derives the settings window's content from the creator's inputs and tracks the window's openings
 * and closings. content and contentIdentity are computed on each call, so they follow setInputs
 * without state of their own. windowOpened, windowClosed and setPendingOpen pass a full set of
 * flags to applyOpenState, which stores all three before it notifies of any.
 */
#include "viewmodels/settings/SettingsWindowRoot.h"

#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"

#include <utility>

namespace quorell {

SettingsWindowRoot::Inputs SettingsWindowRoot::inputs(bool requiresAppUpdate, bool isMainContentRoute,
    bool isAuthenticated, std::optional<QString> sessionId)
{
    return {
        .requiresAppUpdate = requiresAppUpdate,
        .showsSettings = isMainContentRoute && isAuthenticated,
        .accountId = std::move(sessionId),
    };
}

SettingsWindowRoot::SettingsWindowRoot(AppState &appState, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_appState(appState)
    , m_inputs(std::move(inputs))
{
}

void SettingsWindowRoot::setInputs(Inputs inputs)
{
    if (inputs == m_inputs)
        return;
    // Compared before the move below overwrites the old id. Signing out counts as a change too,
    // since an absent id differs from a present one.
    const bool accountChanged = inputs.accountId != m_inputs.accountId;
    m_inputs = std::move(inputs);
    m_notifier.notify(Field::inputs);
    if (accountChanged)
        setPendingOpen(false);
}

SettingsWindowRoot::Content SettingsWindowRoot::content() const
{
    // Checked first, so a required update hides the panes even when showsSettings is true.
    if (m_inputs.requiresAppUpdate)
        return Content::updateRequired;
    return m_inputs.showsSettings ? Content::settingsPanes : Content::signInNote;
}

SettingsWindowRoot::ContentIdentity SettingsWindowRoot::contentIdentity() const
{
    const Content shown = content();
    // While a note is shown the id is left out, so a change of account alone does not alter the
    // identity and rebuild the note.
    return {
        .content = shown,
        .openedShowingSettings = m_openedShowingSettings,
        .accountId = shown == Content::settingsPanes ? m_inputs.accountId : std::nullopt,
    };
}

void SettingsWindowRoot::setPendingOpen(bool pending)
{
    applyOpenState({.pendingOpen = pending, .isOpen = m_isOpen, .openedShowingSettings = m_openedShowingSettings});
}

void SettingsWindowRoot::windowOpened()
{
    // The same condition under which content gives the panes. An opening onto either note leaves
    // nothing pending, as no pane is there to handle it.
    const bool showing = m_inputs.showsSettings && !m_inputs.requiresAppUpdate;
    applyOpenState({.pendingOpen = showing, .isOpen = true, .openedShowingSettings = showing});
}

void SettingsWindowRoot::windowClosed()
{
    // openedShowingSettings is carried over, so closing does not change the content's identity.
    applyOpenState({.pendingOpen = false, .isOpen = false, .openedShowingSettings = m_openedShowingSettings});
    // An entry point nobody has read must not be credited to the next opening.
    m_appState.flows().setSettingsOpenedFrom(std::nullopt);
}

void SettingsWindowRoot::applyOpenState(OpenState next)
{
    const OpenState previous{.pendingOpen = m_pendingOpen,
        .isOpen = m_isOpen,
        .openedShowingSettings = m_openedShowingSettings};
    m_pendingOpen = next.pendingOpen;
    m_isOpen = next.isOpen;
    m_openedShowingSettings = next.openedShowingSettings;
    // Observers see the whole step: a content rebuilt for a new opening
    // already finds its pending open. One that changes a value again
    // meanwhile has announced its own change, so a value back where it was
    // is not announced.
    if (m_openedShowingSettings != previous.openedShowingSettings)
        m_notifier.notify(Field::openedShowingSettings);
    if (m_isOpen != previous.isOpen)
        m_notifier.notify(Field::isOpen);
    // Comes last, so whoever handles the pending open finds isOpen already announced. If an
    // observer above has cleared a newly set pendingOpen, it is false again, equals previous and
    // is not announced here.
    if (m_pendingOpen != previous.pendingOpen)
        m_notifier.notify(Field::pendingOpen);
}

} // namespace quorell
