#include "ui/composer/ClaudeComposerChips.h"

#include "viewmodels/composer/ComposerInputs.h"

namespace quorell {

ClaudeComposerChips::ClaudeComposerChips(int height, const QFont &font, QWidget *parent)
    : QWidget(parent), m_height(height), m_font(font)
{
    setObjectName(QStringLiteral("ClaudeComposerChips"));
}

void ClaudeComposerChips::setClaude(const ComposerClaude &) {}

} // namespace quorell
