#pragma once

#include "ui/claude/ClaudeConnectionSection.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class InfoDictionary;
struct RootObjects;

// Claude on this computer as the AI connection sheets show it: a fresh
// connection model per section, over the helper's endpoint file, this
// computer's local agent and the person's provider accounts, and what the
// section reaches outside its model.
struct ClaudeConnectionComposition
{
    // accountId: the account the model manages; none takes any "claude_agent" one.
    std::function<std::shared_ptr<ClaudeConnectionModel>(std::optional<QString> accountId)> makeConnection;
    ClaudeConnectionSection::Services section;
};

// The section's addresses from the build settings; an unset one stays empty.
ClaudeConnectionLinks claudeConnectionLinks(const InfoDictionary &info);

// Every reference is one of the root's, which outlives the sheets.
ClaudeConnectionComposition claudeConnectionComposition(RootObjects &root);

} // namespace quorell
