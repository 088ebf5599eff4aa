#include "ui/tasks/MentionsSection.h"

#include "ui/tasks/SectionVisibility.h"

#include <QtCore/QEvent>

#include <utility>

namespace quorell {

void MentionsSection::setWyrleNames(MentionWyrleNames names)
{
    if (names == m_names)
        return;
    m_names = std::move(names);
    redraw();
}

void MentionsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (placedSection(*event))
        redraw();
}

} // namespace quorell
