/*
 * Mirrors a switcher model in a button and keeps the popup that hangs under it. Changes arrive
 * through the model's changed signal: new inputs evaluate the header again, the open flag opens or
 * closes the popup, and a new width refills only the popup's list. Presses, dismissals and hiding
 * do not touch the popup themselves; they set the model's flag, and the popup follows from the
 * signal.
 */
#include "ui/sidebar/WyrleSwitcherHeader.h"

#include "ui/design/AccessibleName.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"
#include "ui/sidebar/OtherWyrleCurrentLine.h"
#include "ui/sidebar/SidebarButton.h"
#include "ui/sidebar/SymbolMark.h"
#include "ui/sidebar/WyrleSwitcherList.h"
#include "ui/sidebar/WyrleSwitcherPopup.h"
#include "ui/workspace/WyrleIcon.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QHideEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

WyrleSwitcherHeader::WyrleSwitcherHeader(WyrleSwitcher &switcher, QWidget *parent)
    : QWidget(parent)
    , m_switcher(switcher)
    , m_button(new SidebarButton(this))
{
    setObjectName(QStringLiteral("WyrleSwitcherHeader"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 8);
    outer->addWidget(m_button);

    m_button->setObjectName(QStringLiteral("wyrle-switcher"));
    m_button->setAccessibleDescription(wyrleswitcher::accessibilityHint.toString());
    auto *label = new QHBoxLayout(m_button);
    label->setContentsMargins(12, 8, 12, 8);
    label->setSpacing(8);
    m_icon = new WyrleIcon(std::nullopt, 22, m_button);
    label->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(0);
    m_title = new OneLineText(m_button);
    m_title->setObjectName(QStringLiteral("wyrle-switcher-title"));
    m_title->setFont(appHeadline(this));
    m_title->setColor(StoneColor::text);
    m_lines->addWidget(m_title);
    label->addLayout(m_lines, 1);
    label->addWidget(new SymbolMark(wyrleswitcher::chevronSymbol.toString(), StoneColor::textSecondary,
                         QFontMetrics(appCaption(this)).height(), m_button),
        0, Qt::AlignVCenter);

    connect(m_button, &QAbstractButton::clicked, this, [this] { m_switcher.setShowSwitcher(true); });
    connect(&switcher, &WyrleSwitcher::changed, this, [this](WyrleSwitcher::Field field) {
        switch (field) {
        case WyrleSwitcher::Field::inputs:
            refresh();
            break;
        case WyrleSwitcher::Field::showSwitcher:
            openOrClosePopup();
            break;
        case WyrleSwitcher::Field::switcherRowWidth:
            // A new width concerns the list alone, so the last evaluation in m_shown is used
            // again.
            if (m_popup)
                m_popup->list()->setFields(m_switcher.listFields(m_shown));
            break;
        }
    });
    // The signal reports later changes only, so the first state is read by hand. refresh comes
    // first because the popup's list is built from m_shown, which it fills.
    refresh();
    openOrClosePopup();
}

// The popup is a child, so the QWidget base deletes it after this class's own members are gone. A
// dismissed signal sent then would run the lambda on them.
WyrleSwitcherHeader::~WyrleSwitcherHeader()
{
    // The popup goes with the header; its close is no dismissal by the person.
    if (m_popup)
        m_popup->disconnect(this);
}

WyrleSwitcherPopup *WyrleSwitcherHeader::popup() const
{
    return m_popup;
}

void WyrleSwitcherHeader::refresh()
{
    // The old evaluation is kept beside the new one so that the line widgets are rebuilt only when
    // their contents differ.
    const WyrleSwitcher::Header previous = std::exchange(m_shown, m_switcher.header());
    m_icon->setWyrle(m_shown.currentWyrle);
    m_icon->setVisible(m_shown.currentWyrle.has_value());
    m_title->setText(m_shown.title);
    if (m_shown.otherLines != previous.otherLines)
        showLines(m_shown.otherLines);
    setAccessibleNameWhenChanged(*m_button, m_shown.accessibilityLabel);
    m_button->setAccessibleValue(m_shown.accessibilityValue);
    // The popup's list reads this same evaluation.
    if (m_popup)
        m_popup->list()->setFields(m_switcher.listFields(m_shown));
    Q_EMIT refreshed();
}

void WyrleSwitcherHeader::showLines(const QList<OtherWyrleLine> &lines)
{
    // Deleting a widget also takes it out of its layout. The list still holds the dead pointers,
    // so it is cleared before new ones go in.
    qDeleteAll(m_lineWidgets);
    m_lineWidgets.clear();
    // The sidebar cuts a long line short; its tip reads each whole.
    QStringList whole;
    for (const OtherWyrleLine &line : lines) {
        auto *widget = new OtherWyrleCurrentLine(line.name, line.current, m_button);
        m_lines->addWidget(widget);
        m_lineWidgets.append(widget);
        whole.append(line.name + QStringLiteral(" · ") + line.current.label());
    }
    m_button->setToolTip(whole.join(u'\n'));
}

void WyrleSwitcherHeader::openOrClosePopup()
{
    // The flag is compared with the popup at hand, so a repeated call changes nothing: open with a
    // popup, or closed without one, simply returns.
    if (!m_switcher.showSwitcher()) {
        if (m_popup) {
            // The popup may be closing from a press inside it: it goes once that is over.
            WyrleSwitcherPopup *closing = m_popup;
            // Cleared before close, so whatever closing sets off finds no popup here, and
            // disconnected, so this close is not reported to the switcher as a dismissal.
            m_popup = nullptr;
            closing->disconnect(this);
            closing->close();
            closing->deleteLater();
        }
        return;
    }
    if (m_popup)
        return;
    m_popup = new WyrleSwitcherPopup(m_switcher.listFields(m_shown), this);
    connect(m_popup, &WyrleSwitcherPopup::dismissed, this, [this] { m_switcher.setShowSwitcher(false); });
    m_popup->showUnder(*m_button);
}

void WyrleSwitcherHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the flag alone.
    if (!event->spontaneous())
        m_switcher.setShowSwitcher(false);
}

void WyrleSwitcherHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_switcher.setSwitcherRowWidth(width());
}

} // namespace quorell
