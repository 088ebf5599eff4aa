#pragma once

#include "models/connectedapps/AppMetadata.h"
#include "ui/connectedapps/AppRowContent.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include <QtWidgets/QWidget>

class QMenu;

namespace quorell {

class ConnectAppControl;
class ConnectedAppLabel;
class OpensDetailsRow;
class StatusDot;
class WyrleConnectionsPageModel;
struct WyrleConnectionsPageServices;

// One app of a wyrle's Connections page, kept by app id for the page's
// life. Not bound: what the app gives, and a Choose menu of the person's
// accounts of it (or Connect when there is none). Connected: the account
// and "Details…", which opens the app's detail. Needs attention: why, and
// a button to sign in again or replace the token. Its sign-in and choice
// phases belong to the page model and outlive reloads.
class WyrleAppRow final : public QWidget
{
    Q_OBJECT

public:
    enum class Form { notBound, connected, needsAttention };

    WyrleAppRow(AppMetadata app, WyrleConnectionsPageModel &page, const WyrleConnectionsPageServices &services,
        QWidget *parent = nullptr);

    const AppMetadata &app() const { return m_app; }
    Form form() const { return m_form; }
    // The page's model published.
    void refresh();

    ConnectedAppLabel *label() const { return m_parts.label; }
    // Not bound with accounts: the Choose menu button and its menu.
    QAbstractButton *chooseButton() const { return m_choose.button; }
    QMenu *chooseMenu() const { return m_menu; }
    // Not bound without accounts.
    ConnectAppControl *connectControl() const { return m_parts.connect; }
    OpensDetailsRow *detailsRow() const { return m_parts.details; }
    // Needs attention: sign in again or replace the token.
    QAbstractButton *attentionButton() const { return m_attention.button; }
    StatusDot *dot() const { return m_parts.dot; }

private:
    void clear();
    void buildNotBound(bool withAccounts);
    void buildConnected();
    void buildNeedsAttention(bool withToken);
    void fillChooseMenu();
    void showPhases();

    AppMetadata m_app;
    WyrleConnectionsPageModel &m_page;
    const WyrleConnectionsPageServices &m_services;
    Form m_form = Form::notBound;
    bool m_built = false;
    bool m_withAccounts = false;
    bool m_withToken = false;
    AppRowContent m_parts;
    ConnectedAppPhaseButton m_choose;
    QMenu *m_menu = nullptr;
    ConnectedAppPhaseButton m_attention;
};

} // namespace quorell
