#pragma once

#include "viewmodels/composer/ClaudeUsage.h"

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace quorell {

// Every Claude reading with a bar, and the footnote: 300 wide, on the
// surface colour. Object name "ClaudeUsagePopover"; each row's object name
// is "claudeUsageRow-" and its kind ("context", "fiveHour", "week").
class ClaudeUsagePopover final : public QWidget
{
    Q_OBJECT

public:
    explicit ClaudeUsagePopover(const ClaudeUsage &usage, QWidget *parent = nullptr);

    // Idempotent.
    void setUsage(const ClaudeUsage &usage);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClaudeUsage m_usage;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QLabel *m_footnote;
    bool m_built = false;
};

} // namespace quorell
