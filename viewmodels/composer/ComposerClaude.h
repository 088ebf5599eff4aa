#pragma once

#include "models/workspace/ProviderInitializationStatus.h"
#include "viewmodels/composer/ClaudeUsage.h"
#include "viewmodels/composer/ComposerClaudeChoice.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

// The composer's Claude controls, as a screen hands them over: the choice,
// the catalogues, where each choice goes and the usage readings. Screens
// build it only while the choice is active.
struct ComposerClaude
{
    ComposerClaudeChoice choice{};
    // The catalogues of API-key accounts by account id; only id and name are read.
    QHash<QString, QList<ModelMetadata>> modelsByAccount{};
    // Receives the complete settings of every choice.
    std::function<void(const ThreadClaude &)> onChoose{};
    // Opens where Claude folders and connections are managed.
    std::function<void()> openConnections{};
    ClaudeUsage usage{};

    // "" without a Claude account.
    QString modelTitle() const;
    // "Opus · High", with "Don’t Ask · " in front while it is on.
    QString summary() const;
    // "Opus, High effort", with "Don’t Ask on, " in front while it is on.
    QString spokenSummary() const;
    // The permission's title; Don't Ask adds ", on".
    QString permissionLabel() const;
    QString folderExplanation() const;
    // Present while Don't Ask is on for a Mac thread.
    std::optional<QString> dontAskNotice() const;
};

} // namespace quorell
