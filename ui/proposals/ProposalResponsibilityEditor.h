#pragma once

#include "viewmodels/proposals/ProposalResponsibilityDraft.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class ProposalField;

// The responsibilities block of a proposal form: a row per responsibility
// with its person, a remove button and its text, and an add button. It keeps
// nothing of its own: it shows the host's rows and people and hands every
// edit back as the new list of rows, which the host shows again. A row whose
// person is not offered keeps that person and picks no option.
class ProposalResponsibilityEditor final : public QWidget
{
    Q_OBJECT

public:
    explicit ProposalResponsibilityEditor(QWidget *parent = nullptr);

    // Rows already shown keep their widgets, and so the focus and the caret.
    void setState(const QList<ProposalResponsibilityDraft> &rows, const QList<ProposalPerson> &people);

Q_SIGNALS:
    void rowsEdited(const QList<quorell::ProposalResponsibilityDraft> &rows);

private:
    // A row's widgets, owned by the editor.
    struct RowViews
    {
        QWidget *block = nullptr;
        QComboBox *who = nullptr;
        ProposalField *text = nullptr;
    };
    RowViews rowViews(const ProposalResponsibilityDraft &row);
    void showPeople(const RowViews &views, const QString &userId) const;

    QList<ProposalResponsibilityDraft> m_rows;
    QList<ProposalPerson> m_people;
    QVBoxLayout *m_rowColumn;
    QPushButton *m_add;
    QHash<QUuid, RowViews> m_views;
};

} // namespace quorell
