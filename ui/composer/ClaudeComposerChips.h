#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace quorell {

struct ComposerClaude;

// The composer's row of Claude menu chips: model, effort, permission and
// folder. Shows and chooses only; every choice leaves through the value's
// onChoose.
class ClaudeComposerChips final : public QWidget
{
    Q_OBJECT

public:
    ClaudeComposerChips(int height, const QFont &font, QWidget *parent = nullptr);

    // Idempotent: the chips follow the new value in place.
    void setClaude(const ComposerClaude &claude);

private:
    int m_height;
    QFont m_font;
};

} // namespace quorell
