/*
 * Lays out and fills the live form of a turn's status line. The constructor builds the widgets
 * once; present() then writes a whole state into them, leaving nothing over from the previous one,
 * and setStacked() only moves the action row. What is visible in several labels is spoken by the
 * main label alone, whose accessible name joins them. The links do nothing themselves: their
 * clicks leave as signals for the owner to act on.
 */
#include "ui/design/StoneRoles.h"
#include "ui/timeline/TurnStatusLineLive.h"

#include "models/timeline/TurnStatusLineViewModel.h"
#include "models/turn/RunDisplayStatus.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleBusy.h"
#include "ui/design/AccessibleName.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/StatusRing.h"
#include "ui/timeline/BaselineStatusRing.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "ui/timeline/TurnStatusLineAnnouncements.h"

#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace quorell {

namespace {

TextLinkButton *statusLineLink(const QString &text, const char *objectName, const QString &hint, const QWidget *context)
{
    auto *button = new TextLinkButton(text);
    button->setObjectName(QLatin1String(objectName));
    button->setFont(appFootnote(context));
    button->setAccessibleDescription(hint);
    return button;
}

// A line under the main one; the main line's label already holds its words.
QLabel *statusLineFootnote(const char *objectName, const QWidget *context)
{
    QLabel *label = timelineRowLabel(appFootnote(context), StoneColor::textTertiary);
    label->setObjectName(QLatin1String(objectName));
    hideFromAccessibility(*label);
    return label;
}

// How far the footnote links sit down so that, beside the main line, they
// stand on its baseline.
int statusLineLinkDrop(const QWidget *context, const QFont &mainFont)
{
    // With ascents of 15 and 12 the links sit 3 lower. Where the footnote font has the larger
    // ascent the result is 0, as a negative margin would not lower anything.
    return std::max(0, QFontMetrics(mainFont).ascent() - QFontMetrics(appFootnote(context)).ascent());
}

void statusLineShowOptional(QLabel &label, const std::optional<QString> &text)
{
    // An absent text clears the label and hides it, and a layout gives a hidden widget neither
    // room nor spacing, so the lines below close up.
    label.setText(text.value_or(QString()));
    label.setVisible(text.has_value());
}

} // namespace

TurnStatusLineLive::TurnStatusLineLive(const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_body(new QBoxLayout(QBoxLayout::LeftToRight))
    , m_actions(new QWidget)
    , m_main(timelineRowLabel(appSubheadline(this), StoneColor::text))
    , m_secondary(statusLineFootnote("status-line-secondary", this))
    , m_detail(statusLineFootnote("status-line-detail", this))
    , m_notice(statusLineFootnote("status-line-notice", this))
    , m_openSettings(statusLineLink(QStringLiteral("Open Settings"), "status-line-open-this-mac-settings",
          QStringLiteral("Opens This Computer in Settings, where agents turn on"), this))
    , m_details(statusLineLink(QStringLiteral("Details"), "status-line-details",
          QStringLiteral("Shows the steps behind this answer"), this))
    , m_stop(statusLineLink(QStringLiteral("Stop"), "status-line-stop", QStringLiteral("Stops this run"), this))
{
    setObjectName(QStringLiteral("TurnStatusLineLive"));
    // The turn's line groups its words and links, busy while the turn works.
    setAccessibleBusy(*this, QAccessible::Grouping, false);
    m_main->setObjectName(QStringLiteral("status-line-text"));

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(m_main);
    column->addWidget(m_secondary);
    column->addWidget(m_detail);
    column->addWidget(m_notice);

    m_actions->setObjectName(QStringLiteral("status-line-actions"));
    // Fixed in both directions, so the row of links keeps its own size and spare width does not
    // spread them.
    m_actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, statusLineLinkDrop(this, m_main->font()), 0, 0);
    actions->setSpacing(8);
    actions->addWidget(m_openSettings);
    actions->addWidget(m_details);
    actions->addWidget(m_stop);

    m_body->setSpacing(8);
    m_body->addLayout(column);
    m_body->addWidget(m_actions, 0, Qt::AlignTop | Qt::AlignLeft);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // m_ring starts null and is handed to this call to be filled; present() uses it without a
    // check. The main font goes along so that the ring can be placed to suit that line.
    row->addWidget(baselineStatusRing(clock, m_main->font(), m_ring), 0, Qt::AlignTop);
    row->addLayout(m_body);
    // The line's content keeps to the leading edge.
    row->addStretch(1);

    connect(m_openSettings, &QAbstractButton::clicked, this, &TurnStatusLineLive::openSettingsClicked);
    connect(m_details, &QAbstractButton::clicked, this, &TurnStatusLineLive::detailsClicked);
    connect(m_stop, &QAbstractButton::clicked, this, &TurnStatusLineLive::stopClicked);
}

void TurnStatusLineLive::present(const TurnStatusLineViewModel &line, const TurnStatusLineTick &tick, Buttons buttons)
{
    // The ring follows recent signs of life, the busy state below follows the run's status. A run
    // that is active but has gone quiet therefore has a still ring and is still reported as busy.
    m_ring->setTurning(tick.signal);
    setAccessibleBusy(*this, QAccessible::Grouping, isActive(line.displayStatus));
    // The update takes the text's place; the text is then not shown by this layout unless the view
    // model also gives it as the second line.
    const QString main = line.update.value_or(line.text);
    m_main->setText(main);
    inkWithStone(*m_main, line.displayStatus == RunDisplayStatus::failed ? StoneColor::error : StoneColor::text);
    // The order is that on screen. An update "Reading", no second line, a detail "3 files" and a
    // notice "Still working" give "Reading. 3 files. Still working"; absent parts leave no stray
    // separator.
    QStringList spoken{main};
    for (const std::optional<QString> &part : {line.secondaryText, line.detail, tick.notice}) {
        if (part)
            spoken.append(*part);
    }
    setAccessibleNameWhenChanged(*m_main, spoken.join(QStringLiteral(". ")));
    statusLineShowOptional(*m_secondary, line.secondaryText);
    statusLineShowOptional(*m_detail, line.detail);
    statusLineShowOptional(*m_notice, tick.notice);
    m_openSettings->setVisible(buttons.openSettings);
    m_details->setVisible(buttons.details);
    m_stop->setVisible(buttons.stop);
}

void TurnStatusLineLive::setStacked(bool stacked)
{
    // The spacing of 8 parts columns side by side, the 4 matches the gap between the lines of text
    // once the links are below them.
    m_body->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_body->setSpacing(stacked ? 4 : 8);
    // Under the text there is no baseline to share, so the drop goes; going back beside it works
    // the drop out again as the constructor did.
    m_actions->layout()->setContentsMargins(0, stacked ? 0 : statusLineLinkDrop(this, m_main->font()), 0, 0);
}

} // namespace quorell
