/*
 * Builds the page's sentences from values passed in, keeping no state, so the same input gives the
 * same text. Names are inserted as they stand, and an unknown computer name is replaced by a
 * phrase that fits its place in the sentence. The functions that switch on a model's result also
 * decide what counts as a problem worth showing.
 */
#include "viewmodels/claude/ClaudeToolsPageTexts.h"

#include "base/text/Whitespace.h"

namespace quorell::claudetoolstexts {

namespace {

QString claudeToolsComputerName(const std::optional<QString> &macName)
{
    return macName.value_or(QStringLiteral("the computer Claude runs on"));
}

// Differs from the form above only in the capital letter of the fallback, for sentences that open
// with the name.
QString claudeToolsComputerNameAtStart(const std::optional<QString> &macName)
{
    return macName.value_or(QStringLiteral("The computer Claude runs on"));
}

} // namespace

QString changeFailed()
{
    return QString::fromUtf8("That couldn’t be changed. Try again later.");
}

QString pageTitle(const QString &wyrleName)
{
    return QStringLiteral("Claude in ") + wyrleName;
}

// The two states without a folder list return early and use neither wyrleName nor noneAllowed.
// Loading shares the text of listed, so the footer doesn't change when the list arrives.
QString foldersFooter(const ClaudeToolsModel::MacFolders &macFolders, const std::optional<QString> &macName,
    const QString &wyrleName, bool noneAllowed)
{
    using State = ClaudeToolsModel::MacFolders::State;
    switch (macFolders.state) {
    case State::failed:
        return QStringLiteral("Folders on ") + claudeToolsComputerName(macName)
            + QString::fromUtf8(" couldn’t be listed. You can still turn these off.");
    case State::notConnected:
        return claudeToolsComputerNameAtStart(macName)
            + QString::fromUtf8(
                " isn’t connected, so its other folders can’t be listed. You can still turn these off.");
    case State::listed:
    case State::loading:
        break;
    }
    QString footer = QString::fromUtf8("These are the folders in Settings → This Computer on ")
        + claudeToolsComputerName(macName) + QStringLiteral("; add or remove folders there. A thread in ") + wyrleName
        + QStringLiteral(" picks one of the folders that are on.");
    // The added sentence brings its own leading space, because the footer so far ends with a full
    // stop.
    if (noneAllowed)
        footer += QStringLiteral(" With none on, Claude has no file or command tools here.");
    return footer;
}

QString turnOffTitle(const QString &folderName, const QString &wyrleName)
{
    return QStringLiteral("Turn off ") + folderName + QStringLiteral(" in ") + wyrleName + QStringLiteral("?");
}

QString dontAskFooter(bool withThreads)
{
    QString footer = QStringLiteral(
        "A thread can let Claude edit files and run sandboxed commands in its folder without asking. Sandboxed "
        "commands can read some files outside the folder, but need approval for unlisted hosts. With Xcode and "
        "Simulators on, commands that use xcodebuild or xcrun still ask.");
    if (withThreads)
        footer += QString::fromUtf8(" Turning this off turns Don’t Ask off in every thread.");
    return footer;
}

QString threadTitle(const ClaudeDontAskThread &thread)
{
    return thread.title.value_or(QStringLiteral("Untitled"));
}

QString threadLine(const ClaudeDontAskThread &thread)
{
    const QString line = QString::fromUtf8("Don’t Ask is on in this thread");
    return thread.archived ? line + QStringLiteral(" \u00B7 Archived") : line;
}

// No text means success: the page model takes any returned text as an error and stops there.
std::optional<QString> hostProblem(ClaudeToolsModel::HostAddResult result, const QString &typed)
{
    using Result = ClaudeToolsModel::HostAddResult;
    switch (result) {
    case Result::added:
        return std::nullopt;
    case Result::notAHost:
        // The quoted text loses its outer spaces and tabs, so typing "  my host " shows “my host”.
        return QString::fromUtf8("“") + text::trimSpacesAndTabs(typed)
            + QString::fromUtf8("” isn’t a host name. Enter one like github.com or *.example.com.");
    case Result::tooMany:
        // The number comes from the model's own limit, so the sentence follows when that limit
        // changes.
        return QStringLiteral("You can allow up to %1 hosts. Remove one first.").arg(ClaudeToolsModel::maxNetworkHosts);
    case Result::failed:
        return changeFailed();
    }
    // Only a value outside the enumerators gets here. Returning none instead would read as a host
    // that was added.
    return changeFailed();
}

// Both tests are needed: a command permission without text is labelled "A command", which is not a
// command's own text.
bool approvalShowsCommand(const ClaudeStandingPermission &permission)
{
    return permission.kind == QLatin1String("command") && permission.command.has_value();
}

// Every kind other than "command" gets "Edit files", so a new kind needs its own branch here.
QString approvalLabel(const ClaudeStandingPermission &permission)
{
    if (permission.kind != QLatin1String("command"))
        return QStringLiteral("Edit files");
    return permission.command.value_or(QStringLiteral("A command"));
}

// For the label "npm test" and the folder "notes" this gives "Remove npm test in notes"; without a
// folder it ends after the label.
QString approvalRemoveName(const QString &label, const std::optional<QString> &folderName)
{
    return folderName ? QStringLiteral("Remove ") + label + QStringLiteral(" in ") + *folderName
                      : QStringLiteral("Remove ") + label;
}

} // namespace quorell::claudetoolstexts
