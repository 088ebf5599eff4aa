#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QList>

#include <optional>

namespace quorell {

// The folder rows of the Claude tools sheet.
namespace ClaudeFolderRows {

// Identified by the folder's id.
struct Row
{
    ClaudeFolder folder{};
    bool allowed = false;

    bool operator==(const Row &) const = default;
};

// The computer's folders in its order (absent while they cannot be listed),
// each on when allowed, then the allowed folders it does not list, on.
QList<Row> rows(const std::optional<QList<ClaudeFolder>> &listed, const QList<ClaudeFolder> &allowed);

} // namespace ClaudeFolderRows

} // namespace quorell
