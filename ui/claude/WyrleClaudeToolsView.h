#pragma once

#include "ui/design/ShowingRelay.h"
#include "viewmodels/claude/WyrleClaudeToolsPageModel.h"
#include "viewmodels/connections/ClaudeFolderRows.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class SettingsFormSection;
class SmallSpinner;

// What Claude may use in one wyrle for one Claude account: the folders, Don't
// Ask with its threads, Xcode and Simulators, the allowed hosts and the
// approvals always allowed, as a settings form over its page model, which it
// owns. Its title is "Claude in " + the wyrle's name. Object name
// "WyrleClaudeToolsView".
class WyrleClaudeToolsView final : public QWidget
{
    Q_OBJECT

public:
    WyrleClaudeToolsView(QString wyrleId, QString wyrleName, QString accountId,
        WyrleClaudeToolsPageModel::Dependencies dependencies, QWidget *parent = nullptr);
    ~WyrleClaudeToolsView() override;

    WyrleClaudeToolsPageModel &model() const { return *m_model; }

private:
    // What a list shows, compared before it is made again, so that a row
    // under the pointer stays while nothing it shows changed.
    struct ShownLists
    {
        QList<ClaudeFolderRows::Row> folders;
        QList<ClaudeDontAskThread> threads;
        bool threadsFailed = false;
        QStringList hosts;
        QList<ClaudeStandingPermission> always;
        QStringList alwaysFolders;
        bool alwaysFailed = false;
        QStringList busy;
        bool operator==(const ShownLists &) const = default;
    };

    // WyrleClaudeToolsView.cpp: the frame, the switches and the dialogs.
    void buildStates(QVBoxLayout &layout);
    void buildSwitchSections();
    void buildHostEntry();
    void refresh();
    void refreshDialogs();
    // WyrleClaudeToolsRows.cpp: the lists.
    ShownLists shownLists() const;
    void rebuildLists(const ShownLists &lists);
    void fillFolders(const ShownLists &lists);
    void fillThreads(const ShownLists &lists);
    void fillHosts(const ShownLists &lists);
    void fillAlways(const ShownLists &lists);

    WyrleClaudeToolsPageModel *m_model;
    QWidget *m_loading = nullptr;
    QWidget *m_loadFailed = nullptr;
    QWidget *m_sections = nullptr;
    SettingsFormSection *m_folders = nullptr;
    QWidget *m_folderRows = nullptr;
    SmallSpinner *m_foldersLoading = nullptr;
    SettingsFormSection *m_dontAsk = nullptr;
    QCheckBox *m_dontAskSwitch = nullptr;
    QWidget *m_threadRows = nullptr;
    SettingsFormSection *m_xcode = nullptr;
    QCheckBox *m_xcodeSwitch = nullptr;
    SettingsFormSection *m_hosts = nullptr;
    QWidget *m_hostRows = nullptr;
    QLineEdit *m_hostEntry = nullptr;
    QPushButton *m_addHost = nullptr;
    SettingsFormSection *m_always = nullptr;
    QWidget *m_alwaysRows = nullptr;
    std::optional<ShownLists> m_shownLists;
    QPointer<QMessageBox> m_alert;
    QPointer<QMessageBox> m_confirmation;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
