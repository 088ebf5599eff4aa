#pragma once

#include "models/workspace/Wyrle.h"
#include "ui/connections/WyrleConnectionsPageServices.h"
#include "ui/design/ShowingRelay.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QDialog;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class OpensListRow;
class SettingsFormSection;
class SettingsSheet;
class WyrleAIConnectionRow;
class WyrleAppRow;
class WyrleConnectionsPageModel;

// A wyrle's Connections page: the AI connections its agents may run on,
// the catalogue's apps with the account the wyrle uses for each, and the
// rows that open its MCP servers and workspace MCP keys. Rows are kept by
// id across the model's publishes; it loads while on screen and presents
// the app whose sign-in just completed.
class WyrleConnectedAppsView final : public QWidget
{
    Q_OBJECT

public:
    WyrleConnectedAppsView(Wyrle wyrle, WyrleConnectionsPageServices services, QWidget *parent = nullptr);
    ~WyrleConnectedAppsView() override;

    WyrleConnectionsPageModel &model() const { return *m_model; }

    QPushButton *addButton() const { return m_addButton; }
    WyrleAIConnectionRow *aiConnectionRow(const QString &accountId) const { return m_aiRows.value(accountId); }
    WyrleAppRow *appRow(const QString &appId) const { return m_appRows.value(appId); }
    // Ids in the order shown; empty while the list is not shown.
    QStringList shownAccountIds() const;
    QStringList shownAppIds() const;
    OpensListRow *serversRow() const { return m_servers; }
    OpensListRow *keysRow() const { return m_keys; }
    QDialog *addSheet() const;
    QDialog *editKeySheet() const;
    SettingsSheet *signedInSheet() const;
    QMessageBox *errorAlert() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildAIConnections(SettingsFormSection &section);
    void buildApps(SettingsFormSection &section);
    void buildMCP(SettingsFormSection &section);
    void refreshAIConnections();
    void refreshApps();
    void refreshCounts();
    void refreshError();
    void refreshSignedInApp();
    void refreshKeyReplacement();
    void presentAddSheet();
    bool isCompact() const;

    WyrleConnectionsPageServices m_services;
    WyrleConnectionsPageModel *m_model;
    SettingsFormSection *m_aiSection = nullptr;
    SettingsFormSection *m_appsSection = nullptr;
    QPushButton *m_addButton = nullptr;
    QWidget *m_aiLoading = nullptr;
    QWidget *m_aiFailed = nullptr;
    QWidget *m_aiList = nullptr;
    QVBoxLayout *m_aiLayout = nullptr;
    QHash<QString, WyrleAIConnectionRow *> m_aiRows;
    QWidget *m_appsLoading = nullptr;
    QWidget *m_appsFailed = nullptr;
    QWidget *m_appList = nullptr;
    QVBoxLayout *m_appLayout = nullptr;
    QHash<QString, WyrleAppRow *> m_appRows;
    QList<QWidget *> m_aiHairlines;
    QList<QWidget *> m_appHairlines;
    OpensListRow *m_servers = nullptr;
    OpensListRow *m_keys = nullptr;
    QPointer<QDialog> m_addSheet;
    QPointer<QDialog> m_editSheet;
    QPointer<SettingsSheet> m_signedInSheet;
    QPointer<QMessageBox> m_errorAlert;
    bool m_compact = false;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
