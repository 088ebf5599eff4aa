#pragma once

#include "ui/design/StonePalette.h"

#include <QtWidgets/QLabel>

class QCheckBox;

namespace quorell {

// The text pieces of the workspace MCP key pages: always plain text, so a
// name or an argument can never turn into markup.
QLabel *mcpText(const QString &text, QWidget *parent = nullptr);
// Keeps the label's ink in step with the appearance.
void mcpInk(QLabel &label, StoneColor ink);
// The system's fixed-width face at the size of the given style's font.
QFont mcpMonospace(const QFont &sized);
// A switch as wide as its text, so that a click beside it changes nothing.
QCheckBox *mcpToggle(const QString &title, const QString &name);
// A label on one row with its label leading and its value trailing.
QWidget *mcpValueRow(const QString &label, QWidget *value, const QString &name);

// One line whose middle gives way to an ellipsis when narrow; the whole
// text stays its accessible name and tooltip.
class MiddleElidedLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit MiddleElidedLabel(const QString &text, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace quorell
