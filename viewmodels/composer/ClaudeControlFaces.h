#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "viewmodels/composer/ClaudeUsage.h"

#include <optional>

namespace quorell {

struct ComposerClaude;
enum class ClaudePermission;

// The four Claude controls of a thread, in the order they are shown.
enum class ClaudeControl { model, effort, permissions, folder };

// How one control shows the choice in effect, as a chip of the composer or
// a row of the thread sheet.
struct ClaudeControlFace
{
    // The chip's accessibility label and the sheet row's title ("Model").
    QString title{};
    // The text shown ("Opus", "High", "Ask First", a folder's name).
    QString value{};
    // The chip's leading symbol; the sheet's rows show none.
    std::optional<QString> symbol{};
    // A warning: semibold text in the error colour.
    bool isHot = false;
    QString accessibilityValue{};
    QString hint{};
    // The chip's accessibility identifier.
    QString identifier{};

    bool operator==(const ClaudeControlFace &) const = default;
};

// The face of the one chip that opens the thread sheet.
struct ClaudeSheetChipFace
{
    QString value{};
    std::optional<QString> symbol{};
    bool isHot = false;
    QString accessibilityLabel{};
    QString accessibilityValue{};
    QString hint{};

    bool operator==(const ClaudeSheetChipFace &) const = default;
};

namespace claude {

// Effort, permission, folder and usage apply: active, on the Mac account.
bool showsMacControls(const ComposerClaude &claude);
// The composer's chips: none unless active; the Model chip alone for an
// API-key account; all four on the Mac.
QList<ClaudeControl> composerChips(const ComposerClaude &claude);
// The thread sheet's rows: Model always, the others as the chips do.
QList<ClaudeControl> sheetRows(const ComposerClaude &claude);
ClaudeControlFace controlFace(const ComposerClaude &claude, ClaudeControl control);
ClaudeSheetChipFace sheetChipFace(const ComposerClaude &claude);
QString permissionSymbol(ClaudePermission permission);

} // namespace claude

} // namespace quorell
