#pragma once

#include "ui/tasks/MentionCallbacks.h"
#include "viewmodels/tasks/MentionWyrleNames.h"

#include <QtCore/QString>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

namespace quorell {

// A section of the tasks page's mentions over its store, in a column: it
// redraws as the store changes, for other wyrle names, and once placed in a
// parent (ui/tasks/SectionVisibility.h). The section's own constructor draws
// it first.
class MentionsSection : public QWidget
{
    Q_OBJECT

public:
    void setWyrleNames(MentionWyrleNames names);

protected:
    template <typename Store>
    MentionsSection(const Store &store, const QString &objectName, QWidget *parent)
        : QWidget(parent)
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(objectName);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        connect(&store, &Store::changed, this, [this] { redraw(); });
    }

    void changeEvent(QEvent *event) override;

    virtual void redraw() = 0;
    const MentionWyrleNames &wyrleNames() const { return m_names; }
    QVBoxLayout &column() const { return *m_column; }

private:
    QVBoxLayout *m_column;
    MentionWyrleNames m_names;
};

} // namespace quorell
