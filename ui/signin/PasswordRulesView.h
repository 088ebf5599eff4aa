#pragma once

#include "viewmodels/signin/AuthFlowPasswordRules.h"

#include <QtWidgets/QWidget>

class QGridLayout;
class QLabel;

namespace quorell {

// One rule of the list: a tick or an empty circle and the label, read as one
// element named by the label with the value "Met" or "Not met".
class PasswordRuleCell final : public QWidget
{
    Q_OBJECT

public:
    explicit PasswordRuleCell(const QString &label, QWidget *parent = nullptr);

    QString label() const;
    bool isMet() const { return m_met; }
    void setMet(bool met);
    QString accessibleValue() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    QLabel *m_icon;
    QLabel *m_text;
    bool m_met = false;
};

// The five password rules of a new account in two columns, filled row by
// row, each ticked off as the password meets it.
class PasswordRulesView final : public QWidget
{
    Q_OBJECT

public:
    explicit PasswordRulesView(QWidget *parent = nullptr);

    // Judges the password afresh.
    void setPassword(const QString &password);
    QList<AuthFlowPasswordRule> rules() const;
    PasswordRuleCell *cell(qsizetype index) const { return m_cells.value(index); }

private:
    QList<PasswordRuleCell *> m_cells;
};

} // namespace quorell
