#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

class AgentFace;
class OneLineText;
class SymbolMark;
struct ComposerRecipient;

// The recipient chip's face: the agent's face (or the people symbol), the
// name, and a chevron when there are agents to switch to. At least 28 high.
class RecipientChipLabel final : public QWidget
{
    Q_OBJECT

public:
    // iconSize: the side of the face or the people symbol's frame.
    RecipientChipLabel(int iconSize, QWidget *parent = nullptr);

    // Idempotent: every part follows the recipient.
    void setRecipient(const ComposerRecipient &recipient);

private:
    QWidget *m_peopleFrame;
    AgentFace *m_face;
    OneLineText *m_name;
    SymbolMark *m_chevron;
};

} // namespace quorell
