#pragma once

#include "localagent/LocalAgentServiceStatus.h"
#include "localagent/files/FileAccessManager.h"
#include "platform/autostart/LoginItem.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// How a line of the pane is inked; the view maps each to the palette.
enum class ThisMacInk { secondary, tertiary, accent, error };

// The local agent line under its switch: the dot's ink, the text and its ink.
struct LocalAgentStatusLine
{
    QString text;
    ThisMacInk dot = ThisMacInk::secondary;
    ThisMacInk ink = ThisMacInk::secondary;
    friend bool operator==(const LocalAgentStatusLine &, const LocalAgentStatusLine &) = default;
};

LocalAgentStatusLine localAgentStatusLine(bool userEnabled, LocalAgentServiceStatus status,
    const std::optional<QString> &lastErrorMessage);

// The caption under the login switch, if any.
struct LoginItemCaption
{
    QString text;
    ThisMacInk ink = ThisMacInk::secondary;
};

// The This Computer pane: the local agent's switch and relay line, the login
// item and the folders agents and the provider Detect flow may use. Every
// change made elsewhere shows through changed(); the login item is read at
// construction and after each change made here.
class ThisMacPaneModel final : public QObject
{
    Q_OBJECT

public:
    // What the pane reads of the local agent service and its one intent.
    struct LocalAgent
    {
        std::function<bool()> isUserEnabled;
        std::function<LocalAgentServiceStatus()> status;
        std::function<std::optional<QString>()> lastErrorMessage;
        std::function<void(bool)> setUserEnabled;
        // Calls onChange on every change, while context lives.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
    };

    ThisMacPaneModel(LocalAgent localAgent, LoginItem &loginItem, FileAccessManager &files, QObject *parent = nullptr);

    bool agentsEnabled() const;
    LocalAgentStatusLine agentStatusLine() const;
    void setAgentsEnabled(bool enabled);

    bool opensAtLogin() const { return m_loginStatus == LoginItemStatus::enabled; }
    std::optional<LoginItemCaption> loginCaption() const;
    void setOpensAtLogin(bool on);

    const QList<FileAccessManager::AllowedFolder> &allowedFolders() const { return m_files.allowedFolders(); }
    const QList<FileAccessManager::AllowedFolder> &credentialFolders() const { return m_files.credentialFolders(); }
    // The folder the person picked; a credential location is refused and named.
    void addFolder(const QString &path);
    void removeAllowedFolder(const QUuid &id);
    void removeCredentialFolder(const QUuid &id);

    // The path just refused, while its alert is to be shown.
    const std::optional<QString> &refusedFolderPath() const { return m_refusedFolderPath; }
    QString refusalMessage() const;
    void dismissRefusal();

Q_SIGNALS:
    void changed();

private:
    LocalAgent m_localAgent;
    LoginItem &m_loginItem;
    FileAccessManager &m_files;
    LoginItemStatus m_loginStatus;
    std::optional<QString> m_loginError;
    std::optional<QString> m_refusedFolderPath;
};

} // namespace quorell
