/*
 * Lays out one settings row with its possible controls already built, then shows or hides them as
 * the connection state changes. Button clicks go straight to the section model, while the two
 * links open pages from the stored addresses. The model's changed signal leads back to refresh(),
 * the one place that decides which controls are visible. The constructor has to create all the
 * widgets before its closing refresh(), which uses them without null checks.
 */
#include "ui/claude/ClaudeConnectionSection.h"

#include "platform/analytics/ApplicationActivity.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/ProviderLogoBadge.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/claude/ClaudeConnectionSectionModel.h"

#include <QtGui/QDesktopServices>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal claudeSectionButtonRadius = 6;

// Configuration only ever names web pages; anything else is not opened.
void openClaudeSectionLink(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        QDesktopServices::openUrl(url);
}

} // namespace

// `services` is taken by value and only its links are moved out, so the activity reference is
// still usable in the body. The model is created first because the relay, declared last in the
// class, takes a reference to it.
ClaudeConnectionSection::ClaudeConnectionSection(std::shared_ptr<ClaudeConnectionModel> connection, Services services,
    std::function<void(QString)> onConnected, QWidget *parent)
    : QWidget(parent)
    , m_model(new ClaudeConnectionSectionModel(std::move(connection), services.announcer, std::move(onConnected), this))
    , m_links(std::move(services.links))
    , m_row(new QWidget(this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model), ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("ClaudeConnectionSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *section = new SettingsFormSection(QStringLiteral("Your Claude subscription"),
        QStringLiteral("Claude signs in with Anthropic on this computer, so Quorell never sees your sign-in. "
                       "Connecting turns on the connection Claude needs on this computer. Claude answers while this "
                       "computer is awake and Quorell is open."),
        this);
    layout->addWidget(section);

    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(new ProviderLogoBadge(QStringLiteral("provider_claude"), 24, m_row), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *title = screenLabel(QStringLiteral("Claude"), appBody(m_row), StoneColor::text, Qt::AlignLeft, m_row);
    column->addWidget(title);
    m_status = screenLabel(QString(), appFootnote(m_row), StoneColor::textSecondary, Qt::AlignLeft, m_row);
    m_status->setObjectName(QStringLiteral("ClaudeConnectionStatus"));
    column->addWidget(m_status);
    m_readyHint = screenLabel(QStringLiteral("Connecting turns on the connection Claude needs on this computer."),
        appFootnote(m_row), StoneColor::textSecondary, Qt::AlignLeft, m_row);
    column->addWidget(m_readyHint);
    m_installHint = screenLabel(QStringLiteral("Install it from ") + m_links.productDomain
            + QStringLiteral(", then come back here. Quorell starts it for you."),
        appFootnote(m_row), StoneColor::textSecondary, Qt::AlignLeft, m_row);
    column->addWidget(m_installHint);
    // The stretch of 1 gives the text column the spare width, and hidden widgets take no space in
    // a layout, so whichever controls are shown sit together at the row's end.
    row->addLayout(column, 1);

    m_downloadHelper = new TextLinkButton(QStringLiteral("Download Quorell Helper"), m_row);
    m_downloadHelper->setObjectName(QStringLiteral("ClaudeDownloadHelperLink"));
    connect(m_downloadHelper, &QAbstractButton::clicked, this,
        [this] { openClaudeSectionLink(m_links.helperDownloadPage); });
    row->addWidget(m_downloadHelper, 0, Qt::AlignVCenter);
    m_installClaude = new TextLinkButton(QStringLiteral("Install Claude from Anthropic"), m_row);
    m_installClaude->setObjectName(QStringLiteral("ClaudeInstallClaudeLink"));
    connect(m_installClaude, &QAbstractButton::clicked, this,
        [this] { openClaudeSectionLink(m_links.claudeSetupPage); });
    row->addWidget(m_installClaude, 0, Qt::AlignVCenter);

    m_connect = addButton(QStringLiteral("Connect Claude"), QStringLiteral("ClaudeConnectButton"),
        &ClaudeConnectionSectionModel::connectClaude);
    m_checkAgain = addButton(QStringLiteral("Check Again"), QStringLiteral("ClaudeCheckAgainButton"),
        &ClaudeConnectionSectionModel::checkAgain);
    m_useThisComputer = addButton(QStringLiteral("Use this computer"), QStringLiteral("ClaudeUseThisComputerButton"),
        &ClaudeConnectionSectionModel::useThisComputer);
    m_signIn = addButton(QStringLiteral("Sign in to Claude"), QStringLiteral("ClaudeSignInButton"),
        &ClaudeConnectionSectionModel::signInToClaude);

    m_connected = new QLabel(m_row);
    m_connected->setObjectName(QStringLiteral("ClaudeConnectedMark"));
    // A pixmap keeps the color it was drawn with, so the mark is drawn anew for the scheme passed
    // in.
    followColorScheme(*m_connected, [mark = m_connected](ColorScheme scheme) {
        mark->setPixmap(symbolIcon(u"checkmark", stoneColor(StoneColor::textTertiary, scheme)).pixmap(16, 16));
    });
    hideFromAccessibility(*m_connected);
    row->addWidget(m_connected, 0, Qt::AlignVCenter);
    m_spinner = new SmallSpinner(m_row);
    m_spinner->setObjectName(QStringLiteral("ClaudeConnectionProgress"));
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    section->addRow(m_row);

    connect(m_model, &ClaudeConnectionSectionModel::changed, this, &ClaudeConnectionSection::refresh);
    // The model is the receiver, so Qt drops this connection when the model goes with the section,
    // even if the activity object lives on.
    connect(&services.activity, &ApplicationActivity::becameActive, m_model,
        &ClaudeConnectionSectionModel::applicationBecameActive);
    refresh();
}

// Members go before the QWidget base deletes its children, so the relay is gone before the model
// it was given.
ClaudeConnectionSection::~ClaudeConnectionSection() = default;

// Works only once m_row has its layout, and the order of calls is the order on screen. `intent`
// takes no arguments; Qt drops the checked flag that clicked carries.
QPushButton *ClaudeConnectionSection::addButton(const QString &text, const QString &name,
    void (ClaudeConnectionSectionModel::*intent)())
{
    auto *button = new SecondaryButton(text, claudeSectionButtonRadius, m_row);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, m_model, intent);
    m_row->layout()->addWidget(button);
    m_row->layout()->setAlignment(button, Qt::AlignVCenter);
    return button;
}

// Sets every state-dependent control each time, so nothing is left over from the state before.
// Going from checking to ready, for example, hides the spinner and shows the ready hint and
// Connect Claude.
void ClaudeConnectionSection::refresh()
{
    using Case = ClaudeConnectionState::Case;
    const ClaudeConnectionState &state = m_model->connection().state();
    const Case shown = state.value();
    m_status->setText(state.statusText());
    m_readyHint->setVisible(shown == Case::ready);
    m_installHint->setVisible(shown == Case::helperNotInstalled);
    m_connect->setVisible(shown == Case::ready);
    // Check Again can stand beside a link: with helperNotInstalled it joins the helper download,
    // with claudeNotInstalled the install link. For failed, helperNotRunning and couldntCheck it
    // is the only control.
    m_checkAgain->setVisible(shown == Case::failed || shown == Case::helperNotRunning || shown == Case::couldntCheck
        || shown == Case::helperNotInstalled || shown == Case::claudeNotInstalled);
    m_connected->setVisible(shown == Case::alreadyConnected);
    m_useThisComputer->setVisible(shown == Case::otherMac);
    m_downloadHelper->setVisible(shown == Case::helperNotInstalled);
    m_installClaude->setVisible(shown == Case::claudeNotInstalled);
    m_signIn->setVisible(shown == Case::signedOut);
    // No button is visible in these four states, so the work in progress can't be started a second
    // time from here.
    m_spinner->setVisible(shown == Case::checking || shown == Case::startingHelper || shown == Case::signingIn
        || shown == Case::connecting);
}

} // namespace quorell
