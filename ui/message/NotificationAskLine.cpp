/*
 * Shows the model's offer as a card with a bell, a text and two buttons, and passes the clicks
 * back to the model. Only the inner card is shown or hidden for an offer, so its show and hide
 * events tell the model when the offer is on screen. The model's signal refreshes the text and
 * visibility; a palette change recolours the bell and text.
 */
#include "ui/message/NotificationAskLine.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <functional>
#include <utility>

namespace quorell {

namespace {

constexpr qreal kNotificationAskRadius = 12;
constexpr int kNotificationAskPadding = 16;
constexpr int kNotificationAskSpacing = 12;

// The rounded surface under the row; reports its own coming on and off
// screen (a window hiding or showing included).
class NotificationAskCard final : public QWidget
{
public:
    // onScreen is called without a check at each show and hide, so it must not be empty.
    NotificationAskCard(std::function<void(bool)> onScreen, QWidget *parent)
        : QWidget(parent)
        , m_onScreen(std::move(onScreen))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint, so the card keeps no copy that a palette change
        // would have to renew.
        painter.fillPath(roundedShape(QRectF(rect()), kNotificationAskRadius), stoneColor(StoneColor::surface, *this));
    }
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        m_onScreen(true);
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_onScreen(false);
    }

private:
    std::function<void(bool)> m_onScreen;
};

} // namespace

// The card's callback reaches m_model through this, so m_model is declared, and therefore built,
// before m_card.
NotificationAskLine::NotificationAskLine(NotificationAskLineModel::Dependencies model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_card(new NotificationAskCard([this](bool shown) { m_model.setOnScreen(shown); }, this))
    , m_bell(new QLabel(m_card))
    , m_text(new QLabel(m_card))
{
    setObjectName(QStringLiteral("NotificationAskLine"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);

    m_card->setObjectName(QStringLiteral("card"));
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(kNotificationAskPadding, kNotificationAskPadding, kNotificationAskPadding,
        kNotificationAskPadding);
    row->setSpacing(kNotificationAskSpacing);

    m_bell->setObjectName(QStringLiteral("bell"));
    hideFromAccessibility(*m_bell);
    row->addWidget(m_bell, 0, Qt::AlignVCenter);

    m_text->setObjectName(QStringLiteral("text"));
    // Plain text keeps the offer's words from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(appFootnote(this));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The text takes the room and wraps; the buttons keep to the trailing edge.
    row->addWidget(m_text, 1);

    auto *notNowButton = new TextLinkButton(QStringLiteral("Not now"), m_card);
    notNowButton->setObjectName(QStringLiteral("notNow"));
    notNowButton->setFont(appFootnote(this));
    row->addWidget(notNowButton, 0, Qt::AlignVCenter);

    auto *turnOnButton = new TextLinkButton(QStringLiteral("Turn on"), m_card);
    turnOnButton->setObjectName(QStringLiteral("turnOn"));
    turnOnButton->setFont(appFont(this, TextStyle::footnote, FontWeight::semibold));
    row->addWidget(turnOnButton, 0, Qt::AlignVCenter);

    connect(notNowButton, &QAbstractButton::clicked, &m_model, &NotificationAskLineModel::notNow);
    connect(turnOnButton, &QAbstractButton::clicked, &m_model, &NotificationAskLineModel::turnOn);
    connect(&m_model, &NotificationAskLineModel::offerChanged, this, &NotificationAskLine::showOffer);

    applyColours();
    // The signal reports only later changes, so the first offer is taken here by hand. The card
    // gets its show event when the line itself is shown, not from this call on a line still
    // hidden.
    showOffer();
}

NotificationAskLine::~NotificationAskLine() = default;

void NotificationAskLine::showOffer()
{
    const std::optional<QString> text = m_model.offerText();
    // Without an offer the old text stays in the label, hidden with the card; an unchanged text is
    // not set again.
    if (text && m_text->text() != *text)
        m_text->setText(*text);
    m_card->setVisible(text.has_value());
}

void NotificationAskLine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void NotificationAskLine::applyColours()
{
    // The bell's side follows the line height of the text's font: a height of 16 gives a 16 by 16
    // bell.
    const int side = QFontMetrics(appFootnote(this)).height();
    // The ink is fixed in the pixmap when it is drawn, so a palette change needs a new one.
    m_bell->setPixmap(symbolIcon(u"bell", stoneColor(StoneColor::textTertiary, *this)).pixmap(side, side));
    m_bell->setFixedSize(side, side);
    setStoneRole(*m_text, QPalette::WindowText, StoneColor::text);
}

} // namespace quorell
