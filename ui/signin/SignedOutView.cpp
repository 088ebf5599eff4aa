/*
 * Puts the signed-out screen together as a stack of pages: a root page built once, and an e-mail
 * page built on each visit and deleted on the way back. Both work on one view model, whose changed
 * signal is routed to refresh methods that read the state again and apply it to the widgets.
 * m_emailScreen doubles as the flag for which page is up, so setShowEmail sets or clears it before
 * it refreshes the error line. The layout switches between two forms as the width crosses
 * compactWidth.
 */
#include "ui/signin/SignedOutView.h"

#include "services/analytics/AnalyticsTracking.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/signin/AppIconTile.h"
#include "ui/signin/AuthErrorLine.h"
#include "ui/signin/AuthText.h"
#include "ui/signin/EmailAuthScreen.h"
#include "ui/signin/MethodButton.h"
#include "ui/signin/SignedOutScroll.h"
#include "ui/signin/TermsFinePrint.h"
#include "viewmodels/signin/AuthFlowViewModel.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// The logo, or while its sign-in runs a small progress indicator in its place.
QStackedWidget *signedOutProviderLogo(const QString &logo)
{
    // The order matters to refreshMethods, which casts the logo back to this stack and picks by
    // index: 0 is the logo, 1 the spinner.
    auto *slot = new QStackedWidget;
    slot->addWidget(new AuthSymbol(AuthSymbol::Kind::logo, logo, StoneColor::text));
    slot->addWidget(new SmallSpinner);
    return slot;
}

} // namespace

// The view model is built from m_services, not from the moved-from parameter, which works because
// m_services is declared first. The services hold references, so the auth, analytics and announcer
// objects have to outlive this view.
SignedOutView::SignedOutView(SignInScreenServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_viewModel(new AuthFlowViewModel(AuthFlowMode::signin, m_services.auth, m_services.analytics, this))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("SignedOutView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // Creates the column, spacers, buttons and error line that the refresh methods and
    // applySizeClass use without a null check, so it comes before them.
    m_rootPage = makeRootPage();
    m_stack->addWidget(m_rootPage);

    connect(m_viewModel, &AuthFlowViewModel::changed, this, [this](AuthFlowViewModel::Field field) {
        switch (field) {
        case AuthFlowViewModel::Field::socialProviderInFlight:
            refreshMethods();
            break;
        case AuthFlowViewModel::Field::showError:
        case AuthFlowViewModel::Field::errorMessage:
            refreshError();
            break;
        case AuthFlowViewModel::Field::isLoading:
            refreshBackControl();
            break;
        default:
            break;
        }
    });
    // The signal tells only of changes, so the starting state is applied by hand. applySizeClass
    // must run here too: m_isCompact starts false, so a first resize to 480 or wider would see no
    // change and skip it.
    refreshMethods();
    refreshError();
    applySizeClass();
}

// From top to bottom the column holds an expanding spacer, the header, the middle spacer, the
// methods and the bottom spacer. The layout owns the spacers; the members only point at the two
// that applySizeClass changes.
QWidget *SignedOutView::makeRootPage()
{
    m_columnWidget = new QWidget;
    m_column = new QVBoxLayout(m_columnWidget);
    m_column->setSpacing(0);
    m_column->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_middleSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_bottomSpacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_column->addWidget(makeHeader());
    m_column->addSpacerItem(m_middleSpacer);
    m_methods = makeMethods();
    m_column->addWidget(m_methods);
    m_column->addSpacerItem(m_bottomSpacer);

    // The expanding spacers make the content grow with the height, so the scroll lets it fill the
    // view, and the spacers, not AlignCenter, place the header and buttons.
    return new SignedOutScroll(Qt::AlignCenter, centredColumnRow(m_columnWidget));
}

QWidget *SignedOutView::makeHeader()
{
    auto *header = new QWidget;
    auto *stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(new AppIconTile, 0, Qt::AlignHCenter);

    auto *name = new AuthText(QString(), appLargeTitleBold(this), StoneColor::text);
    markAsAccessibleHeading(*name);
    name->setText(QStringLiteral("Quorell"));
    name->setContentsMargins(0, 12, 0, 0);
    stack->addWidget(name, 0, Qt::AlignHCenter);

    auto *promise = new AuthText(QStringLiteral("A separate AI workspace for each part of your work."), appBody(this),
        StoneColor::textTertiary);
    promise->setWordWrap(true);
    promise->setAlignment(Qt::AlignHCenter);
    promise->setMaximumWidth(280);
    stack->addWidget(centredColumnRow(promise));
    return header;
}

MethodButton *SignedOutView::makeProviderButton(AuthFlowSocialProvider provider)
{
    const bool google = provider == AuthFlowSocialProvider::google;
    const QString logo = google ? QStringLiteral("app_google_workspace") : QStringLiteral("app_github");
    auto *button =
        new MethodButton(google ? QStringLiteral("Continue with Google") : QStringLiteral("Continue with GitHub"),
            signedOutProviderLogo(logo), m_services.announcer, this);
    button->setObjectName(google ? QStringLiteral("signin-google") : QStringLiteral("signin-github"));
    connect(button, &QAbstractButton::clicked, this, [this, provider] { m_viewModel->startSignIn(provider); });
    return button;
}

QWidget *SignedOutView::makeMethods()
{
    auto *methods = new QWidget;
    auto *stack = new QVBoxLayout(methods);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_google = makeProviderButton(AuthFlowSocialProvider::google);
    m_github = makeProviderButton(AuthFlowSocialProvider::github);
    // Its logo is a bare symbol, not a stack, so this button gets no spinner and refreshMethods
    // only dims it.
    m_email = new MethodButton(QStringLiteral("Continue with Email"),
        new AuthSymbol(AuthSymbol::Kind::symbol, QStringLiteral("envelope"), StoneColor::textTertiary),
        m_services.announcer, this);
    m_email->setObjectName(QStringLiteral("signin-email"));
    connect(m_email, &QAbstractButton::clicked, this, [this] { setShowEmail(true); });
    stack->addWidget(m_google);
    stack->addWidget(m_github);
    stack->addWidget(m_email);

    m_errorLine = new AuthErrorLine(QString(), m_services.announcer, this);
    m_errorLine->setObjectName(QStringLiteral("signin-error"));
    m_errorLine->hide();
    stack->addWidget(m_errorLine);

    auto *finePrint = new TermsFinePrint(m_services.makeLegalPage, this);
    finePrint->setContentsMargins(0, 8, 0, 0);
    stack->addWidget(finePrint);
    return methods;
}

MethodButton *SignedOutView::methodButton(const QString &objectName) const
{
    for (MethodButton *button : {m_google, m_github, m_email}) {
        if (button->objectName() == objectName)
            return button;
    }
    return nullptr;
}

void SignedOutView::refreshMethods()
{
    // With Google in flight, Google shows its spinner while GitHub and Email are dimmed. With
    // nothing in flight the empty optional equals neither provider, so both show their logos and
    // no button is dimmed.
    const std::optional<AuthFlowSocialProvider> inFlight = m_viewModel->socialProviderInFlight();
    const auto apply = [&](MethodButton *button, AuthFlowSocialProvider provider) {
        const bool working = inFlight == provider;
        button->setWorking(working);
        button->setDimmed(inFlight.has_value() && !working);
        static_cast<QStackedWidget *>(button->logo())->setCurrentIndex(working ? 1 : 0);
    };
    apply(m_google, AuthFlowSocialProvider::google);
    apply(m_github, AuthFlowSocialProvider::github);
    m_email->setDimmed(inFlight.has_value());
}

// An error from the e-mail screen stays there: the line here is hidden while
// that screen is pushed.
void SignedOutView::refreshError()
{
    const bool visible = m_viewModel->showError() && !showEmail();
    m_errorLine->setMessage(m_viewModel->errorMessage());
    m_errorLine->setVisible(visible);
}

void SignedOutView::refreshBackControl()
{
    // The control exists only while the e-mail page does, but isLoading can be reported at other
    // times.
    if (m_back)
        m_back->setVisible(!m_viewModel->isLoading());
}

QWidget *SignedOutView::makeEmailPage()
{
    auto *page = new QWidget;
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Our own navigation bar: only the back control, no title.
    auto *bar = new QWidget;
    bar->setFixedHeight(36);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 4, 8, 4);
    PlainTextButtonLook look;
    look.ink = StoneColor::accent;
    look.symbol = QStringLiteral("chevron.left");
    look.symbolSide = 14;
    look.spacing = 2;
    look.padding = QMargins(4, 4, 6, 4);
    m_back = new PlainTextButton(QStringLiteral("Back"), look);
    m_back->setObjectName(QStringLiteral("signin-back"));
    m_back->setFont(appBody(this));
    connect(m_back, &QAbstractButton::clicked, this, [this] { setShowEmail(false); });
    barRow->addWidget(m_back);
    barRow->addStretch(1);
    stack->addWidget(bar);

    m_emailScreen = new EmailAuthScreen(*m_viewModel, m_services, this);
    // applySizeClass reaches this screen only when the width next crosses the limit, so the
    // current form is passed on here.
    m_emailScreen->setCompact(m_isCompact);
    stack->addWidget(m_emailScreen, 1);
    refreshBackControl();
    return page;
}

void SignedOutView::setShowEmail(bool show)
{
    // Without this, a repeated true would build a second page and lose the pointer to the first,
    // and a repeated false would work on null pointers.
    if (show == showEmail())
        return;
    if (show) {
        m_emailPage = makeEmailPage();
        m_stack->addWidget(m_emailPage);
        m_stack->setCurrentWidget(m_emailPage);
        // The form opens with no input focused: the keyboard is on the
        // screen itself, which a screen reader names by its title.
        m_emailScreen->setFocus();
    } else {
        m_stack->setCurrentWidget(m_rootPage);
        m_stack->removeWidget(m_emailPage);
        // The back control may be the one calling; the screen no longer
        // follows the resets below.
        m_viewModel->disconnect(m_emailScreen);
        // removeWidget leaves the page alive, so it is deleted here. The three pointers into it
        // are cleared at once, since the deletion itself comes later.
        m_emailPage->deleteLater();
        m_emailPage = nullptr;
        m_emailScreen = nullptr;
        m_back = nullptr;
    }
    m_viewModel->setShowError(false);
    m_viewModel->setErrorMessage(QString());
    // These values live in the shared view model and outlast the page, so they are reset by hand
    // on the way back.
    if (!show) {
        m_viewModel->setMode(AuthFlowMode::signin);
        m_viewModel->setPassword(QString());
        m_viewModel->setConfirmPassword(QString());
    }
    // showEmail() has changed as well, and no view model signal reports that.
    refreshError();
}

void SignedOutView::applySizeClass()
{
    const bool compact = width() < compactWidth;
    m_isCompact = compact;
    // A width of 479 is compact, 480 is not. In the compact form the top and middle spacers share
    // the free height, which pushes the buttons down to the bottom margin of 24. Otherwise the top
    // and bottom spacers share it, so header and buttons stay together near the middle, 32 apart.
    m_column->setContentsMargins(compact ? 24 : 0, 0, compact ? 24 : 0, 24);
    m_columnWidget->setMaximumWidth(compact ? QWIDGETSIZE_MAX : columnWidth);
    m_middleSpacer->changeSize(0, compact ? 24 : 0, QSizePolicy::Minimum,
        compact ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    m_bottomSpacer->changeSize(0, 0, QSizePolicy::Minimum, compact ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    m_methods->setContentsMargins(0, compact ? 0 : 32, 0, 0);
    // A layout does not notice changeSize on its spacers until it is invalidated.
    m_column->invalidate();
    if (m_emailScreen)
        m_emailScreen->setCompact(compact);
}

void SignedOutView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and are not tracked as another view.
    if (!event->spontaneous())
        m_services.analytics.track(QStringLiteral("preauth_onboarding_viewed"), {});
}

void SignedOutView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if ((width() < compactWidth) != m_isCompact)
        applySizeClass();
}

void SignedOutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::background, *this));
}

} // namespace quorell
