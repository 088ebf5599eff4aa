#pragma once

#include <QtWidgets/QWidget>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace quorell {

class BudgetsModel;

// The Budgets tab's sections over a BudgetsModel: a busy section while it
// first loads, then one section per provider ("budget-section:<id>") with
// its usage, its limit and the inline editor, or a line asking for an AI
// connection; a reload keeps them in place until it answers. What it shows
// and edits is the model's. A part of a SettingsForm.
class BudgetSections final : public QWidget
{
    Q_OBJECT

public:
    explicit BudgetSections(BudgetsModel &model, QWidget *parent = nullptr);

private:
    void rebuild();
    QWidget *providerSection(const QString &provider);
    void addEditor(QWidget &section, QVBoxLayout &rows, const QString &provider);
    void syncEditor();

    BudgetsModel &m_model;
    QVBoxLayout *m_column;
    QList<QWidget *> m_sections;
    // A load has answered: later loads keep the sections shown.
    bool m_loadedOnce = false;
    // The open editor's fields, none while no provider is edited.
    QLineEdit *m_amount = nullptr;
    QCheckBox *m_hardCap = nullptr;
};

} // namespace quorell
