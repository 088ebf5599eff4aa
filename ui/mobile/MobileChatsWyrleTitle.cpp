/*
 * Lays out the switcher button's label as a centred column: a row of icon, name and chevron, with
 * an optional line about another wyrle below. The constructor builds the row once and hides the
 * icon, since no wyrle is known yet. Each setTitle call refreshes icon and name, but rebuilds the
 * lower line only when its data differs from the copy kept in m_other.
 */
#include "ui/mobile/MobileChatsWyrleTitle.h"

#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OtherWyrleCurrentLine.h"
#include "ui/workspace/WyrleIcon.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int wyrleTitleIconSize = 30;
constexpr int wyrleTitleMinHeight = 44;

} // namespace

MobileChatsWyrleTitle::MobileChatsWyrleTitle(QWidget *parent)
    : QWidget(parent)
    , m_lines(new QVBoxLayout(this))
    , m_icon(new WyrleIcon(std::nullopt, wyrleTitleIconSize, this))
    , m_name(new QLabel(this))
{
    setObjectName(QStringLiteral("MobileChatsWyrleTitle"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(wyrleTitleMinHeight);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(0);
    m_lines->setAlignment(Qt::AlignCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch(1);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    m_name->setObjectName(QStringLiteral("MobileChatsWyrleTitleName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(appHeadline(this));
    setStoneRole(*m_name, QPalette::WindowText, StoneColor::text);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    auto *chevron = new QLabel(this);
    chevron->setObjectName(QStringLiteral("MobileChatsWyrleTitleChevron"));
    QFont caption = appCaption(this);
    caption.setWeight(QFont::DemiBold);
    // Two thirds of the caption's line height, in whole pixels: a height of 16 gives 32 / 3 = 10.
    const int chevronSide = QFontMetrics(caption).height() * 2 / 3;
    chevron->setPixmap(symbolIcon(u"chevron.down", stoneColor(StoneColor::textTertiary, *this))
                           .pixmap(QSize(chevronSide, chevronSide), devicePixelRatioF()));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_lines->addLayout(row);
    m_icon->hide();
}

void MobileChatsWyrleTitle::setTitle(const std::optional<Wyrle> &wyrle,
    const std::optional<std::pair<QString, ConversationActivity>> &other)
{
    m_icon->setWyrle(wyrle);
    m_icon->setVisible(wyrle.has_value());
    m_name->setText(wyrle ? wyrle->name : QString());
    // Equal data keeps the existing line widget, so repeated calls with the same activity don't
    // rebuild it.
    if (other == m_other)
        return;
    m_other = other;
    if (m_otherLine) {
        // deleteLater waits for the event loop, so the old line is hidden at once; otherwise it
        // could show beside its replacement until then.
        m_otherLine->hide();
        m_otherLine->deleteLater();
        m_otherLine = nullptr;
    }
    if (!m_other)
        return;
    m_otherLine = new OtherWyrleCurrentLine(m_other->first, m_other->second, this);
    m_lines->addWidget(m_otherLine, 0, Qt::AlignHCenter);
}

QString MobileChatsWyrleTitle::name() const
{
    return m_name->text();
}

} // namespace quorell
