#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;

// The text that points an agent outside the app, connected to the wyrle with
// a Workspace MCP key, at one asset: five lines naming the wyrle, the asset,
// the person's instruction and the tools that bring the agent's work back as
// a proposal. Titles and names go in as stored, unquoted.
namespace assetagentreference {

// Copy is offered once the instruction holds more than white space.
bool canCopy(const QString &instruction);

// The instruction is trimmed at both ends; its inner line breaks stay.
QString text(const Asset &asset, const QString &wyrleId, const std::optional<QString> &wyrleName,
    const QString &instruction);

} // namespace assetagentreference

} // namespace quorell
