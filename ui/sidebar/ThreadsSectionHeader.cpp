/*
 * Lays out a title and a checkable search button at opposite ends of one row. A press only emits a
 * signal; the state changes through setSearching. The button's checked state is the one record of
 * it, and isSearching reads it back.
 */
#include "ui/sidebar/ThreadsSectionHeader.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"

#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace quorell {

ThreadsSectionHeader::ThreadsSectionHeader(QWidget *parent)
    : QWidget(parent)
    , m_toggle(new PlainSymbolButton(QStringLiteral("magnifyingglass"), symbolSide(this, TextStyle::body),
          StoneColor::textTertiary, QStringLiteral("Search threads"), this))
{
    setObjectName(QStringLiteral("ThreadsSectionHeader"));

    auto *title = new QLabel(QStringLiteral("Threads"), this);
    title->setObjectName(QStringLiteral("threadsSectionTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(appFont(this, TextStyle::footnote, FontWeight::semibold));
    followColorScheme(*title, [title](ColorScheme scheme) {
        QPalette colours = title->palette();
        colours.setColor(QPalette::WindowText, stoneColor(StoneColor::textSecondary, scheme));
        title->setPalette(colours);
    });

    m_toggle->setObjectName(QStringLiteral("threadSearchToggle"));
    // Checked is the selected state for assistive technology.
    m_toggle->setCheckable(true);
    m_toggle->setToolTip(QStringLiteral("Search Threads (Ctrl+K)"));
    // The owner decides what the press does; the checked state follows it.
    connect(m_toggle, &QToolButton::clicked, this, [this] {
        // Qt flips a checkable button before it sends clicked, so this flips it back: a press on a
        // closed search goes unchecked, checked, unchecked. It has to come before the signal, or
        // it would invert what a slot set through setSearching.
        m_toggle->setChecked(!m_toggle->isChecked());
        Q_EMIT searchToggled();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
}

bool ThreadsSectionHeader::isSearching() const
{
    return m_toggle->isChecked();
}

void ThreadsSectionHeader::setSearching(bool searching)
{
    // setChecked sends toggled but not clicked, so setting the state here emits no searchToggled.
    m_toggle->setChecked(searching);
}

} // namespace quorell
