#pragma once

#include "ui/tasks/MentionCallbacks.h"
#include "viewmodels/tasks/MentionSectionsModel.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtCore/QString>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell {

// A section of the tasks page's mentions, in a column: it redraws as its
// section of the model changes, for other wyrle names, and once placed in a
// parent (ui/tasks/SectionVisibility.h). The section's own constructor draws
// it first.
class MentionsSection : public QWidget
{
    Q_OBJECT

public:
    void setWyrleNames(MentionWyrleNames names);

protected:
    MentionsSection(const MentionSectionsModel &model, MentionSectionsModel::Section section, const QString &objectName,
        QWidget *parent);

    void changeEvent(QEvent *event) override;

    virtual void redraw() = 0;
    const MentionWyrleNames &wyrleNames() const { return m_names; }
    const MentionSectionsModel &model() const { return m_model; }
    QVBoxLayout &column() const { return *m_column; }

private:
    const MentionSectionsModel &m_model;
    QVBoxLayout *m_column;
    MentionWyrleNames m_names;
};

} // namespace quorell
