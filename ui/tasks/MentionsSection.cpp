/*
 * Binds a section widget to one part of the model and calls the subclass's redraw when that part
 * changes, when other names are set or when the parent changes.
 */
#include "ui/tasks/MentionsSection.h"

#include "ui/tasks/SectionVisibility.h"

#include <QtCore/QEvent>

#include <utility>

namespace quorell {

// Doesn't call redraw: it is pure virtual, and the subclass doesn't exist yet while this
// constructor runs.
MentionsSection::MentionsSection(const MentionSectionsModel &model, MentionSectionsModel::Section section,
    const QString &objectName, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(objectName);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    connect(&m_model, &MentionSectionsModel::changed, this, [this, section](MentionSectionsModel::Section changed) {
        if (changed == section)
            redraw();
    });
}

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
