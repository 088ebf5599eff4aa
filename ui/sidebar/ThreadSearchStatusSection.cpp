/*
 * Stacks two texts in one column: a label for an empty result and, under it, the lines that tell
 * how the search stands. Both are built once as children of the widget, and later calls only show,
 * hide or refill them. The label starts hidden and the lines start idle, so a new section reports
 * nothing until its owner sets a state.
 */
#include "ui/sidebar/ThreadSearchStatusSection.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/HeightKeepingColumn.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/shell/ThreadSearchStatusLines.h"

#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

namespace quorell {

ThreadSearchStatusSection::ThreadSearchStatusSection(QWidget *parent)
    : QWidget(parent)
    , m_noMatch(new QLabel(QStringLiteral("No threads match."), this))
    , m_lines(new ThreadSearchStatusLines(ThreadSearchPhase::idle(), ThreadSearchFallback::titles, this))
{
    setObjectName(QStringLiteral("ThreadSearchStatusSection"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_noMatch->setObjectName(QStringLiteral("threadSearchNoMatch"));
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setFont(appFootnote(this));
    m_noMatch->setWordWrap(true);
    // The palette is copied and one role replaced, so the label's other colours stay as they are.
    followColorScheme(*m_noMatch, [label = m_noMatch](ColorScheme scheme) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, stoneColor(StoneColor::textTertiary, scheme));
        label->setPalette(colours);
    });
    m_noMatch->hide();

    // The thread list's column is laid out again at every keystroke, which
    // asks these wrapped lines their height at two widths in turn.
    auto *column = new HeightKeepingColumn(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_noMatch, 0, Qt::AlignLeading);
    column->addWidget(m_lines);
}

void ThreadSearchStatusSection::setNoThreadsMatch(bool noThreadsMatch)
{
    m_noMatch->setVisible(noThreadsMatch);
}

void ThreadSearchStatusSection::setStatus(ThreadSearchPhase phase, ThreadSearchFallback fallback)
{
    m_lines->setPhase(phase);
    m_lines->setFallback(fallback);
}

bool ThreadSearchStatusSection::showsNoMatch() const
{
    // isHidden reads the label's own flag, so the answer holds even while the section itself is
    // off the screen, when isVisible would be false.
    return !m_noMatch->isHidden();
}

} // namespace quorell
