#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorell {

// What the save panel proposes: the file's name and its format's filter
// ("PDF (*.pdf)") with the extension it adds to a name typed without one.
struct DeckSaveQuestion
{
    QString defaultFileName{};
    QString nameFilter{};
    QString defaultSuffix{};
};

// Asks where to save a file, window-modal over parent's window, and does not
// wait: done runs once, with the chosen path, or none when the person closes
// the panel without saving. Views take one as a callable, so that a test may
// answer without a dialog.
using DeckSavePrompt = std::function<void(QWidget &parent, const DeckSaveQuestion &question,
    std::function<void(std::optional<QString> path)> done)>;

// Qt's own save dialog (never the desktop's, whose portal a test cannot type
// into), "deck-export-save-panel", opening in saveDialogFolder() with the
// proposed name.
void askWhereToSaveDeck(QWidget &parent, const DeckSaveQuestion &question,
    std::function<void(std::optional<QString> path)> done);

} // namespace quorell
