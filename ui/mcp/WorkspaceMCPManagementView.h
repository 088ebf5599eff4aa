#pragma once

#include "ui/mcp/WorkspaceMCPKeysServices.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QMessageBox;
class QToolButton;
class QVBoxLayout;

namespace quorell {

class SettingsFormSection;
class SmallSpinner;
class WorkspaceMCPManagementViewModel;

// The workspace MCP keys of every wyrle, or of one when `wyrleId` is set:
// a key is created here, waiting tool calls are answered and keys opened.
// The page owns the keys model and hands it to every page it pushes on its
// sheet; work those pages start keeps it alive after the sheet has gone.
class WorkspaceMCPManagementView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceMCPManagementView(WorkspaceMCPKeysServices services,
        std::optional<QString> wyrleId = std::nullopt, QWidget *parent = nullptr);
    ~WorkspaceMCPManagementView() override;

    WorkspaceMCPManagementViewModel &model() const { return *m_model; }
    QAbstractButton *createButton() const { return m_create; }
    // The alert on screen, none while closed.
    QMessageBox *alert() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createKey();
    void scheduleRefresh();
    void refreshLists();
    void refreshAlert();
    void openToolCall(const QString &callId);
    void openKey(const QString &tokenId);
    void push(QWidget *page);

    WorkspaceMCPKeysServices m_services;
    std::optional<QString> m_wyrleId;
    std::shared_ptr<WorkspaceMCPManagementViewModel> m_model;
    QAbstractButton *m_create;
    SettingsFormSection *m_waiting;
    QVBoxLayout *m_waitingRows;
    SettingsFormSection *m_progress;
    SettingsFormSection *m_live;
    QVBoxLayout *m_liveRows;
    SettingsFormSection *m_revoked;
    QToolButton *m_revokedToggle;
    QWidget *m_revokedList;
    QVBoxLayout *m_revokedRows;
    // What each list's rows show, as they were last made.
    QStringList m_waitingShown;
    QStringList m_liveShown;
    QStringList m_revokedShown;
    QPointer<QMessageBox> m_alert;
    bool m_refreshScheduled = false;
};

} // namespace quorell
