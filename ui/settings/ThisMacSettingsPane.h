#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QMessageBox;

namespace quorell {

class SettingsFormSection;
class StatusDot;
class ThisMacPaneModel;

// The This Computer pane: the local agent's switch and its relay line, the
// login item, the folders agents can use and those read for provider Detect.
// Switches act on the person's clicks only and follow the model under a
// signal blocker, so showing a state never changes it.
class ThisMacSettingsPane final : public QWidget
{
    Q_OBJECT

public:
    // Asks for a folder, window-modal over parent; onChosen runs with the
    // chosen path, never when the person cancels.
    using ChooseFolder = std::function<void(QWidget *parent, std::function<void(const QString &path)> onChosen)>;

    ThisMacSettingsPane(ThisMacPaneModel &model, const std::optional<QString> &notice,
        ChooseFolder chooseFolder = chooseFolderInDialog, QWidget *parent = nullptr);

    // The desktop's folder chooser, at the home folder, hidden folders shown.
    static void chooseFolderInDialog(QWidget *parent, std::function<void(const QString &path)> onChosen);

private:
    void follow();
    void fillFolders(QWidget &rows, bool credentials);
    void showRefusal();

    ThisMacPaneModel &m_model;
    ChooseFolder m_chooseFolder;
    QCheckBox *m_agents;
    StatusDot *m_agentDot;
    QLabel *m_agentStatus;
    QCheckBox *m_login;
    QLabel *m_loginCaption;
    SettingsFormSection *m_folders;
    SettingsFormSection *m_credentials;
    QWidget *m_folderRows;
    QWidget *m_credentialRows;
    QMessageBox *m_refusal = nullptr;
};

} // namespace quorell
