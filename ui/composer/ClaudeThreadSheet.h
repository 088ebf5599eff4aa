#pragma once

#include <QtWidgets/QDialog>

#include <array>
#include <memory>

class QLabel;
class QMenu;

namespace quorell {

class ClaudeControlButton;
class Clock;
class ClaudeSheetLine;
class ClaudeUsageNow;
class Panel;
struct ComposerClaude;
enum class ClaudeControl;

// "Claude in This Thread": a window-modal sheet, opened with open(), with
// the thread's Claude model and effort, then permission and folder (on the
// Mac account), as menu rows, and the usage readings of the moment. Every
// choice leaves through the value's onChoose as it is made; "Done" only
// closes it, saving and discarding nothing.
class ClaudeThreadSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 360;
    static constexpr int minimumHeight = 320;

    // The usage readings leave on the clock as their windows reset.
    ClaudeThreadSheet(const ComposerClaude &claude, Clock &clock, QWidget *parent);
    ~ClaudeThreadSheet() override;

    // Idempotent: the rows, footers and readings follow the new value.
    void setClaude(const ComposerClaude &claude);

private:
    struct Row
    {
        ClaudeControl control;
        ClaudeControlButton *button = nullptr;
        ClaudeSheetLine *line = nullptr;
        QMenu *menu = nullptr;
    };

    Row makeRow(ClaudeControl control);

    std::unique_ptr<ComposerClaude> m_claude;
    std::array<Row, 4> m_rows;
    QWidget *m_effortRule;
    QWidget *m_folderRule;
    Panel *m_macSection;
    QLabel *m_modelFooter;
    QLabel *m_macFooter;
    ClaudeUsageNow *m_usage;
};

} // namespace quorell
