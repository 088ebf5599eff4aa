#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/connectedapps/ConnectedAppsPageServices.h"

#include <QtWidgets/QWidget>

namespace quorell {

class ConnectedAppSignInFlow;
class ConnectedAppsPaneModel;
class SettingsFormSection;
struct ConnectedApp;

// The accounts page of one app, in the sheet its row opens: add another
// account (Figma also with a personal access token), then each account
// with its state and where it is used, opening the account's detail. It
// follows the pane's list while it is open; its own sign-in phase and
// problem are apart from the row's.
class AppAccountsView final : public QWidget
{
    Q_OBJECT

public:
    AppAccountsView(AppMetadata app, ConnectedAppsPaneModel &pane, const ConnectedAppsPageServices &services,
        QWidget *parent = nullptr);

    ConnectedAppSignInFlow &signIn() const { return *m_signIn; }
    QAbstractButton *addButton() const { return m_add.button; }
    // Only on Figma's page.
    QAbstractButton *tokenButton() const { return m_token.button; }
    // The button that opens the account's detail, by account id.
    QAbstractButton *accountButton(const QString &accountId) const;

private:
    void refreshAccounts();
    void addAccount(bool useToken);
    void openDetail(const ConnectedApp &account);

    AppMetadata m_app;
    ConnectedAppsPaneModel &m_pane;
    const ConnectedAppsPageServices &m_services;
    ConnectedAppSignInFlow *m_signIn;
    ConnectedAppPhaseButton m_add;
    ConnectedAppPhaseButton m_token;
    SettingsFormSection *m_accounts;
    QList<QWidget *> m_accountRows;
};

} // namespace quorell
