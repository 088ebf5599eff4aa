/*
 * Shows one provider problem as a card whose look is computed afresh in render() from the state of
 * the ProviderSetupMoveWatch made here. Inputs pass through setInputs() to the watch, button
 * clicks go straight to the watch's own methods, and its changed signal brings control back to
 * render(). The widgets decide nothing themselves. One flag, m_barShown, is carried from render()
 * to paintEvent(), which draws the bar at the left edge. Showing the card asks the watch to
 * refresh readiness, and hiding it cancels that refresh.
 */
#include "ui/composer/ProviderSetupCard.h"

#include "ui/cards/AssetFittingRow.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/composer/ProviderSetupMoveWatch.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int kSetupCardBarWidth = 2;
constexpr int kSetupCardSpacing = 12;
constexpr int kSetupCardTitleSpacing = 8;
constexpr qreal kSetupCardButtonRadius = 8;

// A free function has no tr(), so the translation context is named by hand and must stay the same
// for the card's strings to be found together.
QString setupCardText(const char *text)
{
    return QCoreApplication::translate("ProviderSetupCard", text);
}

} // namespace

ProviderSetupCard::ProviderSetupCard(Services services, QWidget *parent)
    : QWidget(parent)
    , m_watch(new ProviderSetupMoveWatch(services.readiness, services.clock, this))
    , m_icon(new QLabel)
    , m_title(new QLabel)
    , m_actions(new AssetFittingRow(kSetupCardSpacing))
    , m_primary(new PrimaryButton(QString(), kSetupCardButtonRadius))
    , m_moving(new SmallSpinner)
    , m_secondary(new SecondaryButton(QString(), kSetupCardButtonRadius))
    , m_tryAgain(new SecondaryButton(setupCardText("Try Again"), kSetupCardButtonRadius))
{
    setObjectName(QStringLiteral("ProviderSetupCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto *column = new QVBoxLayout(this);
    // The left margin is the bar plus a gap, 2 + 12 = 14, which keeps the children off the strip
    // that paintEvent() fills.
    column->setContentsMargins(kSetupCardBarWidth + kSetupCardSpacing, 0, 0, 0);
    column->setSpacing(kSetupCardSpacing);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(kSetupCardTitleSpacing);
    hideFromAccessibility(*m_icon);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleRow->addWidget(m_icon, 0, Qt::AlignTop);
    titleRow->addWidget(m_title, 1, Qt::AlignTop);
    // The icon and title were made without a parent; attaching their row to the card's layout
    // gives them one.
    column->addLayout(titleRow);

    m_primary->setObjectName(QStringLiteral("provider-fix"));
    m_moving->setAccessibleName(setupCardText("Moving Ombry"));
    m_tryAgain->setObjectName(QStringLiteral("provider-try-again"));
    m_tryAgain->setAccessibleDescription(setupCardText("Sends the original request again as a new turn"));
    // The casts give the braced list a single element type, which two different button classes
    // would not deduce.
    for (QPushButton *button : {static_cast<QPushButton *>(m_primary), static_cast<QPushButton *>(m_secondary),
             static_cast<QPushButton *>(m_tryAgain)})
        button->setFont(appBody(this));
    m_actions->addWidget(m_primary);
    m_actions->addWidget(m_moving);
    m_actions->addWidget(m_secondary);
    m_actions->addWidget(m_tryAgain);
    column->addWidget(m_actions);

    connect(m_primary, &QPushButton::clicked, m_watch, &ProviderSetupMoveWatch::performPrimaryAction);
    connect(m_secondary, &QPushButton::clicked, m_watch, &ProviderSetupMoveWatch::performSecondaryAction);
    connect(m_tryAgain, &QPushButton::clicked, m_watch, &ProviderSetupMoveWatch::tryAgain);
    connect(m_watch, &ProviderSetupMoveWatch::changed, this, &ProviderSetupCard::render);
    // The signal covers later changes only, so the first look is drawn here, before setInputs()
    // has been called.
    render();
}

ProviderSetupCard::~ProviderSetupCard() = default;

void ProviderSetupCard::setInputs(ProviderSetupCardInputs inputs)
{
    // No render() here: the redraw comes through the watch's changed signal.
    m_watch->setInputs(std::move(inputs));
}

// Works from one snapshot of the state and can be repeated at will. Parts that don't apply are
// hidden, not removed, and a hidden button may keep its old text.
void ProviderSetupCard::render()
{
    const ProviderSetupCardState state = m_watch->state();
    m_barShown = !state.isFixed;

    const QColor ink = stoneColor(state.isFixed ? StoneColor::textTertiary : StoneColor::error, *this);
    const QFont font = state.isFixed ? appBody(this) : appBodyMedium(this);
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, ink);
    m_title->setPalette(palette);
    if (state.showsFixedSuffix) {
        // The server's message is escaped: only the suffix's colour is markup.
        m_title->setTextFormat(Qt::RichText);
        // Both values go into one arg() call, which replaces in a single pass: a message
        // containing "%2" keeps it, where chained calls would put the colour there.
        m_title->setText(setupCardText("%1 <span style=\"color:%2\">You've fixed it since.</span>")
                             .arg(state.message.toHtmlEscaped(), stoneColor(StoneColor::textSecondary, *this).name()));
    } else {
        // Set back explicitly, since the same label may have been rich before and a message with
        // "<b>" in it must show those characters.
        m_title->setTextFormat(Qt::PlainText);
        m_title->setText(state.message);
    }
    // The symbol is a square as high as one line of the title's font, so beside a wrapped title it
    // lines up with the first line.
    const int side = QFontMetrics(font).height();
    m_icon->setFixedSize(side, side);
    m_icon->setPixmap(symbolIcon(state.symbol, ink).pixmap(QSize(side, side), devicePixelRatioF()));

    const bool showsPrimary = !state.isFixed && state.primaryAction;
    m_primary->setVisible(showsPrimary);
    if (showsPrimary) {
        m_primary->setText(state.primaryAction->title);
        m_primary->setAccessibleDescription(state.primaryAction->hint);
        m_primary->setEnabled(state.primaryEnabled);
    }
    m_moving->setVisible(showsPrimary && state.isMovingOmbry);
    // The second button depends on the first: a secondaryAction without a primaryAction, or on a
    // fixed card, stays hidden.
    const bool showsSecondary = showsPrimary && state.secondaryAction;
    m_secondary->setVisible(showsSecondary);
    if (showsSecondary) {
        m_secondary->setText(state.secondaryAction->title);
        m_secondary->setAccessibleDescription(state.secondaryAction->hint);
        m_secondary->setEnabled(state.secondaryEnabled);
    }
    // Independent of isFixed and of the primary action, so it can remain on a card in its fixed
    // look.
    m_tryAgain->setVisible(state.showsTryAgain);
    m_tryAgain->setEnabled(state.tryAgainEnabled);
    m_actions->setVisible(state.showsActionRow());
    m_actions->updateGeometry();
    // Title and buttons may have changed the height the card wants. The update() after it repaints
    // the bar, which may have changed without any change of size.
    updateGeometry();
    update();
}

void ProviderSetupCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_watch->refreshReadiness();
}

void ProviderSetupCard::hideEvent(QHideEvent *event)
{
    m_watch->cancelRefresh();
    QWidget::hideEvent(event);
}

void ProviderSetupCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours and fonts were resolved when render() last ran, so they must be resolved again.
    // render() sets them on the children and not on the card, so this does not call itself in a
    // loop.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        render();
}

void ProviderSetupCard::paintEvent(QPaintEvent *)
{
    if (!m_barShown)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, kSetupCardBarWidth, height()), stoneColor(StoneColor::error, *this));
}

} // namespace quorell
