#include "ui/connectedapps/ConnectedAppRow.h"

#include "ui/connectedapps/AppAccountsView.h"
#include "ui/connectedapps/ConnectAppControl.h"
#include "ui/connectedapps/ConnectedAppDotView.h"
#include "ui/connectedapps/ConnectedAppLabel.h"
#include "ui/settings/OpensDetailsRow.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connectedapps/ConnectedAppTexts.h"
#include "viewmodels/connectedapps/ConnectedAppsPaneModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

ConnectedAppRow::ConnectedAppRow(AppMetadata app, ConnectedAppsPaneModel &pane,
    const ConnectedAppsPageServices &services, QWidget *parent)
    : QWidget(parent)
    , m_app(std::move(app))
    , m_pane(pane)
    , m_services(services)
    , m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("connectedAppRow-") + m_app.id);
    m_layout->setContentsMargins(0, 4, 0, 4);
    presentSignInProblems(m_pane.rowSignIn(m_app.id), m_services.makeTokenSheet, *this);
    connect(&m_pane.rowSignIn(m_app.id), &ConnectedAppSignInFlow::changed, this, [this] {
        if (m_connect)
            m_connect->setPhase(m_pane.rowSignIn(m_app.id).phase());
    });
    refresh();
}

void ConnectedAppRow::clear()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    m_label = nullptr;
    m_connect = nullptr;
    m_details = nullptr;
    m_dotHolder = nullptr;
    m_dot = nullptr;
}

void ConnectedAppRow::refresh()
{
    const QList<ConnectedApp> accounts = m_pane.accounts(m_app.id);
    if (accounts.isEmpty()) {
        if (!m_connect)
            buildWithoutAccounts();
        return;
    }
    if (!m_details)
        buildWithAccounts();
    m_label->setQuietLine(appRowQuietLine(accounts), brokenAccountCount(accounts) > 0);
    m_dot = replaceConnectedAppDot(*m_dotHolder, appRowDot(accounts));
}

void ConnectedAppRow::buildWithoutAccounts()
{
    clear();
    m_content = new QWidget(this);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_label = new ConnectedAppLabel(m_app);
    m_label->setQuietLine(m_app.gives, false);
    QPointer<ConnectedAppsPaneModel> pane(&m_pane);
    const AppMetadata app = m_app;
    m_connect = new ConnectAppControl(m_app, tr("Connect"), [pane, app](bool useToken) {
        if (!pane)
            return;
        ConnectedAppStartSignIn start = pane->startSignInFor(app);
        pane->rowSignIn(app.id).run([start, useToken] { return start(std::nullopt, useToken); });
    });
    m_connect->setPhase(m_pane.rowSignIn(m_app.id).phase());
    row->addWidget(m_label, 1);
    row->addWidget(m_connect, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_content);
}

void ConnectedAppRow::buildWithAccounts()
{
    clear();
    ConnectedAppsPaneModel &pane = m_pane;
    const ConnectedAppsPageServices &services = m_services;
    const AppMetadata app = m_app;
    m_details = new OpensDetailsRow(m_app.name,
        [this] {
            auto *label = new QWidget;
            auto *row = new QHBoxLayout(label);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(12);
            m_label = new ConnectedAppLabel(m_app);
            m_dotHolder = new QWidget;
            row->addWidget(m_label, 1);
            row->addWidget(m_dotHolder, 0, Qt::AlignVCenter);
            return label;
        },
        [&pane, &services, app] { return new AppAccountsView(app, pane, services); }, this);
    m_content = m_details;
    m_layout->addWidget(m_content);
}

} // namespace quorell
