/*
 * Draws one app's row in one of three forms, which refresh picks from the app's binding and the
 * person's accounts. The content is rebuilt only when the form, or the flag that shapes it, has
 * changed; otherwise just the texts and the dot are renewed. A build begins with clear, so the
 * handles in m_parts, m_choose and m_attention belong to the current form, and showPhases tests
 * them before use. Clicks go to the page model, whose sign-in and choice phases come back through
 * signals.
 */
#include "ui/connections/WyrleAppRow.h"

#include "models/workspace/Wyrle.h"
#include "ui/connectedapps/ConnectAppControl.h"
#include "ui/connectedapps/ConnectedAppDotView.h"
#include "ui/connectedapps/ConnectedAppLabel.h"
#include "ui/connectedapps/ConnectedAppsPageServices.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/connections/WyrleConnectionsPageServices.h"
#include "ui/settings/OpensDetailsRow.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connectedapps/ConnectedAppTexts.h"
#include "viewmodels/connections/WyrleConnectionsPageModel.h"
#include "viewmodels/connections/WyrleConnectionsTexts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace quorell {

WyrleAppRow::WyrleAppRow(AppMetadata app, WyrleConnectionsPageModel &page, const WyrleConnectionsPageServices &services,
    QWidget *parent)
    : QWidget(parent)
    , m_app(std::move(app))
    , m_page(page)
    , m_services(services)
{
    setObjectName(QStringLiteral("wyrleAppRow-") + m_app.id);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    // Tied to the row and not to a button, since builds replace the buttons while the row stays.
    presentSignInProblems(m_page.rowSignIn(m_app.id), m_services.makeTokenSheet, *this);
    connect(&m_page.rowSignIn(m_app.id), &ConnectedAppSignInFlow::changed, this, [this] { showPhases(); });
    // Only the choice phases are taken from this signal. A changed binding reaches the row when
    // refresh is called from outside.
    connect(&m_page, &WyrleConnectionsPageModel::changed, this, [this](WyrleConnectionsPageModel::Field field) {
        if (field == WyrleConnectionsPageModel::Field::choosePhases)
            showPhases();
    });
    // m_built is still false, which forces this first build even though m_form already reads
    // notBound.
    refresh();
}

void WyrleAppRow::refresh()
{
    const WyrleConnectedAppsModel &apps = m_page.apps();
    const std::optional<WyrleAppBinding> binding = apps.binding(m_app.id);
    if (!binding) {
        // Whether there are accounts decides between Choose and Connect. Going from 0 accounts to
        // 1 rebuilds the row; going from 1 to 2 does not, because the menu is filled when it
        // opens.
        const bool withAccounts = !apps.accounts(m_app.id).isEmpty();
        if (!m_built || m_form != Form::notBound || withAccounts != m_withAccounts)
            buildNotBound(withAccounts);
    } else if (binding->accountStatus == QLatin1String("connected")) {
        if (!m_built || m_form != Form::connected)
            buildConnected();
        // m_parts.label is filled by the title callback given to the details row, so that callback
        // must have run before this line.
        m_parts.label->setQuietLine(wyrleAppAccountName(*binding), false);
    } else {
        // A status other than "connected" lands here. The token flag sets the button's text and
        // what its click asks for, so a change of it needs a rebuild.
        const bool withToken = apps.isConnectedWithToken(*binding);
        if (!m_built || m_form != Form::needsAttention || withToken != m_withToken)
            buildNeedsAttention(withToken);
        const WyrleAppAttentionTexts texts = wyrleAppAttentionTexts(m_app, wyrleAppAccountName(*binding), withToken);
        m_parts.label->setQuietLine(texts.quietLine, true);
        // The dot is made anew on each refresh, because its label is worded together with the
        // account's name, which can change while the form stays.
        m_parts.dot =
            replaceConnectedAppDot(*m_parts.dotHolder, ConnectedAppDot{.broken = true, .label = texts.dotLabel});
    }
    m_built = true;
    // Comes last, as buttons just built have not been given a phase yet.
    showPhases();
}

// Forgets the handles of the form being left, so that showPhases and the getters find null instead
// of old widgets. The menu is a child of the Choose button, so only its pointer is dropped.
void WyrleAppRow::clear()
{
    m_parts.clear();
    m_choose = {};
    m_menu = nullptr;
    m_attention = {};
}

void WyrleAppRow::buildNotBound(bool withAccounts)
{
    clear();
    m_form = Form::notBound;
    m_withAccounts = withAccounts;
    QHBoxLayout &row = m_parts.makeLine(*this);
    m_parts.label = new ConnectedAppLabel(m_app);
    m_parts.label->setQuietLine(m_app.gives, false);
    row.addWidget(m_parts.label, 1);
    // The callbacks hold a guarded pointer and their own copy of the app: after the page model is
    // gone a click does nothing, and they read no member of the row.
    QPointer<WyrleConnectionsPageModel> page(&m_page);
    const AppMetadata app = m_app;
    if (withAccounts) {
        m_choose = ConnectedAppPhaseButton::make(QStringLiteral("Choose"), ConnectedAppPhaseButton::Look::menu,
            m_parts.content);
        m_choose.button->setObjectName(QStringLiteral("wyrleAppChoose"));
        m_choose.button->setAccessibleName(QStringLiteral("Choose account for ") + m_app.name);
        m_menu = new QMenu(m_choose.button);
        m_menu->setObjectName(QStringLiteral("wyrleAppChooseMenu"));
        connect(m_menu, &QMenu::aboutToShow, this, &WyrleAppRow::fillChooseMenu);
        // Relies on the menu look making a QToolButton; the cast is not checked at run time.
        static_cast<QToolButton *>(m_choose.button)->setMenu(m_menu);
        row.addWidget(m_choose.button, 0, Qt::AlignVCenter);
    } else {
        m_parts.connect = new ConnectAppControl(m_app, QStringLiteral("Connect"), [page, app](bool useToken) {
            if (page)
                page->connectApp(app, std::nullopt, useToken);
        });
        m_parts.connect->button().setAccessibleName(QStringLiteral("Connect ") + m_app.name);
        row.addWidget(m_parts.connect, 0, Qt::AlignVCenter);
    }
    layout()->addWidget(m_parts.content);
}

void WyrleAppRow::fillChooseMenu()
{
    // The menu fills at each opening, so the old entries must go first or the accounts would be
    // listed twice.
    m_menu->clear();
    QPointer<WyrleConnectionsPageModel> page(&m_page);
    const AppMetadata app = m_app;
    for (const ConnectedAccountChoice &account : m_page.apps().accounts(m_app.id)) {
        QAction *choose = m_menu->addAction(wyrleAppAccountName(account));
        choose->setObjectName(QStringLiteral("wyrleAppChooseAccount-") + account.id);
        connect(choose, &QAction::triggered, this, [page, app, id = account.id] {
            if (page)
                page->chooseAccount(app, id);
        });
    }
    m_menu->addSeparator();
    // For Figma the entry that signs in is named as such, because a second one offers a token. The
    // last argument of connectApp tells them apart: false signs in, true uses a token.
    const bool figma = m_app.id == QLatin1String("figma");
    QAction *another = m_menu->addAction(figma ? QStringLiteral("Sign In with Another Account")
                                               : QStringLiteral("Connect Another Account"));
    connect(another, &QAction::triggered, this, [page, app] {
        if (page)
            page->connectApp(app, std::nullopt, false);
    });
    if (figma) {
        QAction *token = m_menu->addAction(QStringLiteral("Use a Personal Access Token…"));
        connect(token, &QAction::triggered, this, [page, app] {
            if (page)
                page->connectApp(app, std::nullopt, true);
        });
    }
}

void WyrleAppRow::buildConnected()
{
    clear();
    m_form = Form::connected;
    const Wyrle wyrle = m_page.wyrle();
    const AppMetadata app = m_app;
    const std::shared_ptr<WyrleConnectedAppsModel> model = m_page.sharedApps();
    const ConnectedAppStartSignIn startSignIn = m_page.startSignInFor(m_app);
    // The detail callback copies this factory along with the wyrle, the app and the shared model,
    // so opening the detail does not go through the row. Without a factory it returns an empty
    // widget rather than null.
    const auto &makeDetail = m_services.makeAppDetail;
    m_parts.details = new OpensDetailsRow(
        m_app.name,
        [this] {
            QWidget *title = m_parts.makeLabelWithDot(m_app);
            m_parts.dot = replaceConnectedAppDot(*m_parts.dotHolder,
                ConnectedAppDot{.broken = false, .label = QStringLiteral("Connected")});
            return title;
        },
        [makeDetail, wyrle, app, model, startSignIn]() -> QWidget * {
            return makeDetail ? makeDetail(wyrle, app, model, startSignIn) : new QWidget;
        },
        this);
    m_parts.details->setObjectName(QStringLiteral("wyrleAppDetails"));
    m_parts.content = m_parts.details;
    layout()->addWidget(m_parts.content);
}

void WyrleAppRow::buildNeedsAttention(bool withToken)
{
    clear();
    m_form = Form::needsAttention;
    m_withToken = withToken;
    const std::optional<WyrleAppBinding> binding = m_page.apps().binding(m_app.id);
    // The bound account's id goes along with the click as the account expected, where a first
    // connect passes none.
    const std::optional<QString> expected = binding ? std::optional(binding->connectedAccountId) : std::nullopt;
    QHBoxLayout &row = m_parts.makeLine(*this);
    m_parts.label = new ConnectedAppLabel(m_app);
    // Left empty here; refresh puts the dot in right after the build.
    m_parts.dotHolder = new QWidget;
    // Only the button's texts are used from this call. refresh asks again, with the account's
    // name, for the quiet line and the dot.
    const WyrleAppAttentionTexts texts = wyrleAppAttentionTexts(m_app, QString(), withToken);
    m_attention =
        ConnectedAppPhaseButton::make(texts.buttonText, ConnectedAppPhaseButton::Look::bordered, m_parts.content);
    m_attention.button->setObjectName(QStringLiteral("wyrleAppAttention"));
    m_attention.button->setAccessibleName(texts.buttonAccessibleName);
    QPointer<WyrleConnectionsPageModel> page(&m_page);
    connect(m_attention.button, &QAbstractButton::clicked, this, [page, app = m_app, expected, withToken] {
        if (page)
            page->connectApp(app, expected, withToken);
    });
    row.addWidget(m_parts.label, 1);
    row.addWidget(m_parts.dotHolder, 0, Qt::AlignVCenter);
    row.addWidget(m_attention.button, 0, Qt::AlignVCenter);
    layout()->addWidget(m_parts.content);
}

void WyrleAppRow::showPhases()
{
    const ActionPhase connecting = m_page.rowSignIn(m_app.id).phase();
    if (m_parts.connect)
        m_parts.connect->setPhase(connecting);
    if (m_attention.button)
        m_attention.setPhase(connecting);
    if (m_choose.button) {
        const ActionPhase choosing = m_page.choosePhase(m_app.id);
        // A running choice is shown before a sign-in. With the choice idle and a sign-in under
        // way, the label shows the sign-in and the button is disabled; it takes clicks only when
        // both are idle.
        m_choose.label->setPhase(choosing != ActionPhase::idle ? choosing : connecting);
        m_choose.button->setEnabled(choosing == ActionPhase::idle && connecting == ActionPhase::idle);
    }
}

} // namespace quorell
