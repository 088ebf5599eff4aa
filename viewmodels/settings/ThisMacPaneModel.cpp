/*
 * Gathers what the settings pane shows from the local agent's callbacks, the login item and the
 * file access manager. Agent values and folder lists are read afresh on each call, while the login
 * status, the last login error and the refused path are kept here. The changed() signal carries no
 * detail, so a view has to read its values again after it.
 */
#include "viewmodels/settings/ThisMacPaneModel.h"

namespace quorell {

LocalAgentStatusLine localAgentStatusLine(bool userEnabled, LocalAgentServiceStatus status,
    const std::optional<QString> &lastErrorMessage)
{
    using S = LocalAgentServiceStatus;
    // The switch outranks the status, so an error left from an earlier connection is not shown
    // while agents are off.
    if (!userEnabled)
        return {.text = QObject::tr("Off")};
    switch (status) {
    case S::disconnected:
        return {.text = QObject::tr("Not connected")};
    case S::connecting:
        return {.text = QObject::tr("Connecting…"), .dot = ThisMacInk::accent};
    case S::connected:
        return {.text = QObject::tr("Connected"), .dot = ThisMacInk::tertiary};
    case S::error:
        return {.text =
                    lastErrorMessage && !lastErrorMessage->isEmpty() ? *lastErrorMessage : QObject::tr("Can't connect"),
            .dot = ThisMacInk::error,
            .ink = ThisMacInk::error};
    }
    // Each case above returns. A status outside them would be undefined behaviour here, so a new
    // enumerator needs its own case.
    Q_UNREACHABLE();
}

ThisMacPaneModel::ThisMacPaneModel(LocalAgent localAgent, LoginItem &loginItem, FileAccessManager &files,
    QObject *parent)
    : QObject(parent)
    , m_localAgent(std::move(localAgent))
    , m_loginItem(loginItem)
    , m_files(files)
    , m_loginStatus(loginItem.status())
{
    m_localAgent.observe(this, [this] { Q_EMIT changed(); });
    connect(&m_files, &FileAccessManager::changed, this, &ThisMacPaneModel::changed);
}

bool ThisMacPaneModel::agentsEnabled() const
{
    return m_localAgent.isUserEnabled();
}

LocalAgentStatusLine ThisMacPaneModel::agentStatusLine() const
{
    return localAgentStatusLine(m_localAgent.isUserEnabled(), m_localAgent.status(), m_localAgent.lastErrorMessage());
}

void ThisMacPaneModel::setAgentsEnabled(bool enabled)
{
    m_localAgent.setUserEnabled(enabled);
}

std::optional<LoginItemCaption> ThisMacPaneModel::loginCaption() const
{
    if (m_loginError)
        return LoginItemCaption{.text = *m_loginError, .ink = ThisMacInk::error};
    return std::nullopt;
}

void ThisMacPaneModel::setOpensAtLogin(bool on)
{
    const bool done = on ? m_loginItem.registerItem() : m_loginItem.unregisterItem();
    // A success clears the caption left by an earlier failure. The signal below is sent after a
    // failure too, so a switch the person has already flipped can go back to the real state.
    m_loginError = done
        ? std::nullopt
        : std::optional(
            tr("Quorell couldn't change this. Check that your autostart folder can be written, then try again."));
    // What the desktop holds after the attempt, whatever it was.
    m_loginStatus = m_loginItem.status();
    Q_EMIT changed();
}

void ThisMacPaneModel::addFolder(const QString &path)
{
    // Checked before the manager is asked, because the result of addFolder is dropped below and
    // could not raise the alert. The refused path then stays until dismissRefusal(), even if
    // another folder is added meanwhile.
    if (m_files.isCredentialURL(path)) {
        m_refusedFolderPath = path;
        Q_EMIT changed();
        return;
    }
    // A folder already listed, or one the manager keeps out for another
    // reason, changes nothing here.
    (void)m_files.addFolder(path);
}

void ThisMacPaneModel::removeAllowedFolder(const QUuid &id)
{
    m_files.removeAllowedFolder(id);
}

void ThisMacPaneModel::removeCredentialFolder(const QUuid &id)
{
    m_files.removeCredentialFolder(id);
}

QString ThisMacPaneModel::refusalMessage() const
{
    // Meant for use while a path is refused: without one the text starts at its leading space and
    // names nothing.
    return m_refusedFolderPath.value_or(QString())
        + tr(
            " is a credential location, such as ~/.ssh, ~/.aws, ~/.hermes, a .env file, or a key, so it wasn't added.");
}

void ThisMacPaneModel::dismissRefusal()
{
    if (!m_refusedFolderPath)
        return;
    m_refusedFolderPath.reset();
    Q_EMIT changed();
}

} // namespace quorell
