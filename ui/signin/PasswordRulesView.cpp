/*
 * Shows which password rules hold, with one cell for each rule. The view asks
 * authFlowPasswordRules once for the labels and again at each setPassword for the verdicts. Cells
 * and rules are paired by index, so that function has to keep the same order for every password. A
 * cell holds its own state, and redraws and reports it to assistive technology when it flips.
 */
#include "ui/signin/PasswordRulesView.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/AuthAccessible.h"

#include <QtCore/QEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

PasswordRuleCell::PasswordRuleCell(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    installAuthAccessible();
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(label);
    m_text->setFont(appFootnote(this));
    m_text->setWordWrap(true);
    hideFromAccessibility(*m_icon);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    applyLook();
}

QString PasswordRuleCell::label() const
{
    return m_text->text();
}

// An unchanged verdict returns early, so typing on doesn't report the same value again. m_met is
// set before the notification because accessibleValue reads it.
void PasswordRuleCell::setMet(bool met)
{
    if (met == m_met)
        return;
    m_met = met;
    applyLook();
    notifyAuthAccessibleValueChanged(*this);
}

QString PasswordRuleCell::accessibleValue() const
{
    return m_met ? QStringLiteral("Met") : QStringLiteral("Not met");
}

void PasswordRuleCell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon's ink is fixed in its pixmap, so a new palette needs a new pixmap.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void PasswordRuleCell::applyLook()
{
    const QColor iconInk = stoneColor(m_met ? StoneColor::accent : StoneColor::textSecondary, *this);
    const QColor textInk = stoneColor(m_met ? StoneColor::text : StoneColor::textTertiary, *this);
    // The icon is as tall as one line of the label's font, which keeps it level with the first
    // line when the label wraps.
    const int side = QFontMetrics(appFootnote(this)).height();
    m_icon->setFixedSize(side, side);
    m_icon->setPixmap(symbolIcon(m_met ? u"checkmark.circle.fill" : u"circle", iconInk).pixmap(side, side));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, textInk);
    // An equal palette isn't set again, which spares the label a needless palette change.
    if (m_text->palette() != palette)
        m_text->setPalette(palette);
}

PasswordRulesView::PasswordRulesView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PasswordRules"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(0, 10);
    grid->setColumnMinimumWidth(1, 10);
    const QList<AuthFlowPasswordRule> rules = authFlowPasswordRules(QString());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // Index / 2 is the row and index % 2 the column: index 3 goes to row 1, column 1, and the
        // fifth rule, index 4, stands alone in row 2.
        auto *cell = new PasswordRuleCell(rules[i].label, this);
        // The cell takes its column's whole width and lays its content out
        // from the leading edge: left-aligned, it would take a wrapping label's
        // guessed width and wrap into more lines than its row is tall.
        grid->addWidget(cell, int(i / 2), int(i % 2), Qt::AlignTop);
        m_cells.append(cell);
    }
}

void PasswordRulesView::setPassword(const QString &password)
{
    const QList<AuthFlowPasswordRule> rules = authFlowPasswordRules(password);
    // Stops at the shorter list; cells without a matching rule keep their last state.
    for (qsizetype i = 0; i < rules.size() && i < m_cells.size(); ++i)
        m_cells[i]->setMet(rules[i].met);
}

// Reads the cells back, so the answer is what is on show and no password is judged again.
QList<AuthFlowPasswordRule> PasswordRulesView::rules() const
{
    QList<AuthFlowPasswordRule> shown;
    for (const PasswordRuleCell *cell : m_cells)
        shown.append({cell->label(), cell->isMet()});
    return shown;
}

} // namespace quorell
