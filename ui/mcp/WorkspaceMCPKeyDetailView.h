#pragma once

#include "viewmodels/mcp/WorkspaceMCPKeyDetailModel.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QCheckBox;
class QMessageBox;
class QVBoxLayout;

namespace quorell {

class SettingsFormSection;
struct ConnectedAppPhaseButton;

// One key's page: what it lets agents do, its latest tool calls, its access
// switched one scope at a time while it is active, and its revoke behind a
// question. It follows the keys model: the key's record there is the truth.
class WorkspaceMCPKeyDetailView final : public QWidget
{
    Q_OBJECT

public:
    WorkspaceMCPKeyDetailView(const QString &tokenId, WorkspaceMCPKeyDetailModel::Dependencies dependencies,
        QWidget *parent = nullptr);
    ~WorkspaceMCPKeyDetailView() override;

    WorkspaceMCPKeyDetailModel &detailModel() const { return *m_detail; }
    // The switch of a scope, none while the key is not editable.
    QCheckBox *accessToggle(const QString &scope) const { return m_toggles.value(scope); }
    QAbstractButton *revokeButton() const { return m_revoke; }
    QMessageBox *revokeConfirmation() const;

private:
    QString layoutKey() const;
    void follow();
    void rebuild();
    void sync();
    void addAccessToggle(SettingsFormSection &section, const QString &title, const QString &scope);
    void confirmRevoke();

    WorkspaceMCPKeyDetailModel *m_detail;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QString m_builtFor;
    bool m_rebuildScheduled = false;
    QHash<QString, QCheckBox *> m_toggles;
    SettingsFormSection *m_assets = nullptr;
    SettingsFormSection *m_tools = nullptr;
    QAbstractButton *m_revoke = nullptr;
    std::unique_ptr<ConnectedAppPhaseButton> m_revokePhase;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace quorell
