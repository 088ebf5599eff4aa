#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>

class QMenu;

namespace quorell {

class ClaudeChipFace;
class ClaudeControlButton;
struct ComposerClaude;
enum class ClaudeControl;

// The composer's row of Claude menu chips: model, effort, permission and
// folder. Shows and chooses only; every choice leaves through the value's
// onChoose. Empty unless the value is active; the Model chip alone unless
// the thread runs on the Mac account.
class ClaudeComposerChips final : public QWidget
{
    Q_OBJECT

public:
    ClaudeComposerChips(int height, const QFont &font, QWidget *parent = nullptr);
    ~ClaudeComposerChips() override;

    // Idempotent: the chips follow the new value in place.
    void setClaude(const ComposerClaude &claude);

private:
    struct Chip
    {
        ClaudeControl control;
        ClaudeControlButton *button = nullptr;
        ClaudeChipFace *face = nullptr;
        QMenu *menu = nullptr;
    };

    Chip makeChip(ClaudeControl control);

    int m_height;
    QFont m_font;
    std::unique_ptr<ComposerClaude> m_claude;
    std::array<Chip, 4> m_chips;
};

} // namespace quorell
