/*
 * Switches one app's row between two layouts as its account list turns empty or not. refresh()
 * reads the accounts from the pane model, builds a layout only when the other one is in place,
 * then updates what can change in it. Both builders start by clearing m_parts, so the pointers
 * held there tell which layout stands. The sign-in phase takes a separate path, through the flow's
 * changed signal.
 */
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
    // The presenter is parented to the row and not to its content, so an open alert or token sheet
    // stays up when refresh() swaps the layouts.
    presentSignInProblems(m_pane.rowSignIn(m_app.id), m_services.makeTokenSheet, *this);
    connect(&m_pane.rowSignIn(m_app.id), &ConnectedAppSignInFlow::changed, this, [this] {
        if (m_parts.connect)
            m_parts.connect->setPhase(m_pane.rowSignIn(m_app.id).phase());
    });
    refresh();
}

void ConnectedAppRow::refresh()
{
    const QList<ConnectedApp> accounts = m_pane.accounts(m_app.id);
    if (accounts.isEmpty()) {
        // Once built, this layout shows only the app's own texts and the flow's phase, so a reload
        // that still finds no accounts has nothing to update.
        if (!m_parts.connect)
            buildWithoutAccounts();
        return;
    }
    if (!m_parts.details)
        buildWithAccounts();
    m_parts.label->setQuietLine(appRowQuietLine(accounts), brokenAccountCount(accounts) > 0);
    m_parts.dot = replaceConnectedAppDot(*m_parts.dotHolder, appRowDot(accounts));
}

void ConnectedAppRow::buildWithoutAccounts()
{
    m_parts.clear();
    QHBoxLayout &row = m_parts.makeLine(*this);
    m_parts.label = new ConnectedAppLabel(m_app);
    m_parts.label->setQuietLine(m_app.gives, false);
    // The callback holds the pane weakly and the app by copy, so a click after the pane is gone
    // does nothing.
    QPointer<ConnectedAppsPaneModel> pane(&m_pane);
    const AppMetadata app = m_app;
    m_parts.connect = new ConnectAppControl(m_app, tr("Connect"), [pane, app](bool useToken) {
        if (!pane)
            return;
        ConnectedAppStartSignIn start = pane->startSignInFor(app);
        pane->rowSignIn(app.id).run([start, useToken] { return start(std::nullopt, useToken); });
    });
    // A sign-in may already be running when this control is made, and the changed signal reports
    // only later steps.
    m_parts.connect->setPhase(m_pane.rowSignIn(m_app.id).phase());
    row.addWidget(m_parts.label, 1);
    row.addWidget(m_parts.connect, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_parts.content);
}

void ConnectedAppRow::buildWithAccounts()
{
    m_parts.clear();
    ConnectedAppsPaneModel &pane = m_pane;
    const ConnectedAppsPageServices &services = m_services;
    const AppMetadata app = m_app;
    // refresh() uses m_parts.label and m_parts.dotHolder right after this method, so the label
    // factory has to run while the details row is constructed. The page factory may run much later
    // and keeps references, so pane and services must outlive the row.
    m_parts.details = new OpensDetailsRow(
        m_app.name, [this] { return m_parts.makeLabelWithDot(m_app); },
        [&pane, &services, app] { return new AppAccountsView(app, pane, services); }, this);
    m_parts.content = m_parts.details;
    m_layout->addWidget(m_parts.content);
}

} // namespace quorell
