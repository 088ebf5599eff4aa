/*
 * Presents one connected app's accounts, with a button to add another and, for one app, a second
 * button that uses an access token. Both buttons start sign-ins through the same
 * ConnectedAppSignInFlow and show its phase. refreshAccounts() discards the rows and builds them
 * anew whenever the pane reports a change in accounts or wyrles, with m_accountRows recording what
 * to discard. Clicking a row pushes a detail page onto the settings sheet around this view.
 */
#include "ui/connectedapps/AppAccountsView.h"

#include "models/connectedapps/ConnectedApp.h"
#include "models/workspace/Wyrle.h"
#include "ui/connectedapps/ConnectedAccountDetailView.h"
#include "ui/connectedapps/ConnectedAppDotView.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connectedapps/ConnectedAppTexts.h"
#include "viewmodels/connectedapps/ConnectedAppsPaneModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// One account on its app's page: its label and line, then its dot; the
// whole row opens the account.
QPushButton *makeAppAccountRow(const ConnectedApp &account, const QList<Wyrle> &wyrles, QWidget *parent)
{
    auto *row = new QPushButton(parent);
    // accountButton() finds the row by this name, so the prefix must match there.
    row->setObjectName(QStringLiteral("connectedAccount-") + account.id);
    row->setFlat(true);
    // Inside a dialog a push button can otherwise become the default one that Return presses.
    row->setAutoDefault(false);
    row->setCursor(Qt::PointingHandCursor);
    const QString line = accountLine(account, wyrles);
    // The button has no text of its own, as its words sit in child labels, so the spoken name is
    // put together here.
    row->setAccessibleName(account.accountLabel() + QStringLiteral(", ") + line);
    auto *title = new QLabel(account.accountLabel());
    // A label left on automatic detection could take an account's name for markup.
    title->setTextFormat(Qt::PlainText);
    title->setFont(appBody(row));
    auto *second = new QLabel(line);
    second->setObjectName(QStringLiteral("connectedAccountLine"));
    second->setTextFormat(Qt::PlainText);
    second->setFont(appFootnote(row));
    // Inside a button a label would take the button's text role.
    second->setForegroundRole(QPalette::WindowText);
    // Fixed when the row is built; a later change of connection shows up because the rows are
    // built again.
    const bool connected = account.isConnected();
    followColorScheme(*second, [second, connected](ColorScheme scheme) {
        QPalette palette = second->palette();
        palette.setColor(QPalette::WindowText,
            stoneColor(connected ? StoneColor::textSecondary : StoneColor::error, scheme));
        second->setPalette(palette);
    });
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(title);
    lines->addWidget(second);
    auto *dot = new QWidget;
    replaceConnectedAppDot(*dot, accountDot(account));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    layout->addLayout(lines);
    layout->addStretch(1);
    layout->addWidget(dot, 0, Qt::AlignVCenter);
    // A push button works out its size from its own text and icon and ignores a layout inside it,
    // so without this the two lines and their margins could be cut off.
    row->setMinimumHeight(layout->sizeHint().height());
    return row;
}

} // namespace

AppAccountsView::AppAccountsView(AppMetadata app, ConnectedAppsPaneModel &pane,
    const ConnectedAppsPageServices &services, QWidget *parent)
    : QWidget(parent)
    , m_app(std::move(app))
    , m_pane(pane)
    , m_services(services)
    , m_signIn(new ConnectedAppSignInFlow(pane.clock(), this))
{
    setObjectName(QStringLiteral("AppAccountsView"));
    setWindowTitle(m_app.name);
    // This one test decides the note, the title of the first button and whether the token button
    // exists. For other apps m_token.button stays null.
    const bool figma = m_app.id == QLatin1String("figma");

    auto *form = new SettingsForm(this);
    SettingsFormSection *add = form->addSection({},
        figma ? tr("Signing in reaches the files a wyrle chooses. A personal access token also reaches its projects.")
              : QString());
    m_add = ConnectedAppPhaseButton::make(figma ? tr("Sign In with Another Account") : tr("Connect Another Account"),
        ConnectedAppPhaseButton::Look::bordered, this, QStringLiteral("plus.circle.fill"));
    m_add.button->setObjectName(QStringLiteral("connectedAppAddAccount"));
    connect(m_add.button, &QAbstractButton::clicked, this, [this] { addAccount(false); });
    add->addRow(m_add.button);
    if (figma) {
        m_token = ConnectedAppPhaseButton::make(tr("Use a Personal Access Token…"),
            ConnectedAppPhaseButton::Look::bordered, this, QStringLiteral("key"));
        m_token.button->setObjectName(QStringLiteral("connectedAppAddToken"));
        connect(m_token.button, &QAbstractButton::clicked, this, [this] { addAccount(true); });
        add->addRow(m_token.button);
    }
    m_accounts = form->addSection({}, tr("The line under an account names the wyrles that use it."));
    // The rows get a container of their own, so a refresh can empty or hide it without touching
    // the section.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("connectedAccountList"));
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_accounts->addRow(list);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Either button's sign-in moves the one shared flow, so both show the same phase.
    connect(m_signIn, &ConnectedAppSignInFlow::changed, this, [this] {
        m_add.setPhase(m_signIn->phase());
        if (m_token.button)
            m_token.setPhase(m_signIn->phase());
    });
    presentSignInProblems(*m_signIn, m_services.makeTokenSheet, *this);
    // The wyrles matter as well as the accounts, because the second line of a row is made from
    // them. Other fields leave the rows alone.
    connect(&m_pane, &ConnectedAppsPaneModel::changed, this, [this](ConnectedAppsPaneModel::Field field) {
        if (field == ConnectedAppsPaneModel::Field::accounts || field == ConnectedAppsPaneModel::Field::wyrles)
            refreshAccounts();
    });
    // The first fill; the connection above reports later changes only.
    refreshAccounts();
}

QAbstractButton *AppAccountsView::accountButton(const QString &accountId) const
{
    // Null when no row has this id. The pointer should not be kept, since the next
    // refreshAccounts() schedules the row for deletion.
    return findChild<QAbstractButton *>(QStringLiteral("connectedAccount-") + accountId);
}

void AppAccountsView::refreshAccounts()
{
    QWidget *list = m_accounts->findChild<QWidget *>(QStringLiteral("connectedAccountList"));
    auto *listLayout = static_cast<QVBoxLayout *>(list->layout());
    // Old rows vanish at once but are deleted from the event loop, so a refresh that happens
    // during a row's own click doesn't destroy the button still sending it.
    for (QWidget *old : std::as_const(m_accountRows)) {
        listLayout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_accountRows.clear();
    const QList<Wyrle> wyrles = m_pane.wyrles();
    for (const ConnectedApp &account : m_pane.accounts(m_app.id)) {
        // Hairlines go between rows and are recorded with them, so they are removed together:
        // three accounts make five entries, with no line before the first or after the last.
        if (!m_accountRows.isEmpty()) {
            auto *hairline = new StoneHairline(list);
            listLayout->addWidget(hairline);
            m_accountRows.append(hairline);
        }
        QPushButton *row = makeAppAccountRow(account, wyrles, list);
        // The account is captured by value, as the loop's reference ends with the loop. The row
        // therefore opens the account as it was when the row was built.
        connect(row, &QAbstractButton::clicked, this, [this, account] { openDetail(account); });
        listLayout->addWidget(row);
        m_accountRows.append(row);
    }
    // With no accounts the list is hidden and takes up no space.
    list->setVisible(!m_accountRows.isEmpty());
}

void AppAccountsView::addAccount(bool useToken)
{
    ConnectedAppStartSignIn start = m_pane.startSignInFor(m_app);
    // No account id is passed, unlike in openDetail(), where the sign-in names an existing
    // account. start is captured by value because the flow may call it after this function has
    // returned.
    m_signIn->run([start, useToken] { return start(std::nullopt, useToken); });
}

void AppAccountsView::openDetail(const ConnectedApp &account)
{
    SettingsSheet *sheet = SettingsSheet::containing(this);
    // Outside a settings sheet there is nowhere to push the page, so the click has no effect.
    if (!sheet)
        return;
    // The closures below hold copies of these actions and of the account, and not this page.
    // Signing in again from the detail page passes the account's own id and keeps to its method: a
    // token account asks for a token again.
    ConnectedAppStartSignIn start = m_pane.startSignInFor(m_app);
    ConnectedAppDisconnect disconnect = m_pane.disconnectAction();
    // Created without a parent, hence after the check for a sheet: returning early past this point
    // would leave it without an owner. The wyrles it gets are those of this moment.
    auto *detail = new ConnectedAccountDetailView(
        {
            .app = m_app,
            .account = account,
            .wyrles = m_pane.wyrles(),
            .startSignIn = [start, account] { return start(account.id, account.connectedWithToken); },
            .onDisconnect =
                [disconnect, account](std::optional<FeatureAttempt> attempt) {
                    return disconnect(account, std::move(attempt));
                },
        },
        m_services);
    sheet->push(detail);
}

} // namespace quorell
