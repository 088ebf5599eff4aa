#pragma once

#include "viewmodels/connections/ClaudeToolsModel.h"

#include <QtCore/QString>

#include <optional>

// The sentences of a wyrle's Claude tools page that depend on what it shows.
// The computer's name stands where it is known, else "the computer Claude
// runs on".
namespace quorell::claudetoolstexts {

QString pageTitle(const QString &wyrleName);
QString foldersFooter(const ClaudeToolsModel::MacFolders &macFolders, const std::optional<QString> &macName,
    const QString &wyrleName, bool noneAllowed);
QString turnOffTitle(const QString &folderName, const QString &wyrleName);
// withThreads: Don't Ask is on with threads listed, which turning it off changes too.
QString dontAskFooter(bool withThreads);
// "Untitled" for a thread without a title.
QString threadTitle(const ClaudeDontAskThread &thread);
QString threadLine(const ClaudeDontAskThread &thread);
// The text the page shows for what addHost gave; none for added.
std::optional<QString> hostProblem(ClaudeToolsModel::HostAddResult result, const QString &typed);
// A command's text ("A command" without one), or "Edit files".
QString approvalLabel(const ClaudeStandingPermission &permission);
// Whether the label is a command's own text, shown in a monospaced face.
bool approvalShowsCommand(const ClaudeStandingPermission &permission);
QString approvalRemoveName(const QString &label, const std::optional<QString> &folderName);

// The alert of every change that failed.
QString changeFailed();

} // namespace quorell::claudetoolstexts
