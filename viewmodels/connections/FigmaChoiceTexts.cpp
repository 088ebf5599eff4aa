/*
 * Chooses the wording for a Figma link that could not be added and for the notes on which projects
 * can be reached. A failed resolve goes first through figmaResolveFailure, which gives either a
 * finished sentence or only the refused flag. A refusal is worded later by figmaRefusedSentence,
 * since its text depends on the binding as it stands after a reload. figmaProjectsFooter stands
 * apart and depends on its arguments alone.
 */
#include "viewmodels/connections/FigmaChoiceTexts.h"

#include "api/client/APIError.h"
#include "models/workspace/WyrleAppBinding.h"

namespace quorell {

FigmaResolveFailure figmaResolveFailure(const std::exception_ptr &error)
{
    const FigmaResolveFailure unanswered{.sentence = QStringLiteral("Figma didn't answer. Try again.")};
    try {
        // Rethrowing gives the stored exception its type back for the handlers below; error must
        // not be null.
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        const auto *http = apiError.caseAs<apierror::HTTPError>();
        if (!http)
            return unanswered;
        switch (http->statusCode) {
        case 404:
            return {.sentence = QStringLiteral("This Figma account can't open that.")};
        case 409: {
            // Status 409 covers several cases that only the message text tells apart. The token
            // test comes first, so it wins when both phrases occur; an absent message matches
            // neither.
            const QString message = http->message.value_or(QString());
            if (message.contains(QLatin1String("personal access token"))) {
                return {
                    .sentence = QStringLiteral(
                        "Projects need a personal access token. Use a Token Instead… below, then add the link again.")};
            }
            if (message.contains(QLatin1String("refused")))
                return {.refused = true};
            return unanswered;
        }
        case 422:
            return {.sentence = QStringLiteral("That isn't a Figma file or project link.")};
        default:
            return unanswered;
        }
    } catch (...) {
        return unanswered;
    }
}

QString figmaRefusedSentence(const std::optional<WyrleAppBinding> &binding, const QString &expectedAccountId,
    bool connectedWithToken)
{
    // Tested before the token, so a missing or changed binding is not put down to a refusal.
    if (!binding || binding->connectedAccountId != expectedAccountId)
        return figmaAccountChangedSentence;
    if (connectedWithToken)
        return QStringLiteral("Figma refused this account's token. Replace the token, then add the link again.");
    return QStringLiteral("Figma signed this account out. Sign in again, then add the link again.");
}

FigmaProjectsFooter figmaProjectsFooter(const QString &wyrleName, bool hasFiles, bool hasProjects,
    bool connectedWithToken)
{
    FigmaProjectsFooter footer;
    if (!connectedWithToken) {
        footer.tokenExplanation = QStringLiteral("Figma doesn't let apps you sign in to list a project's files. With a "
                                                 "token from this Figma account, agents here reach the projects chosen "
                                                 "here.");
    }
    // reach stays empty once a file is chosen, or when projects are chosen and the account is
    // connected with a token.
    if (!hasFiles && !hasProjects)
        footer.reach = QStringLiteral("Nothing is chosen, so agents in %1 can't open any Figma file.").arg(wyrleName);
    else if (!hasFiles && !connectedWithToken)
        footer.reach = QStringLiteral("Only projects are chosen, and this account can't reach them, so agents in %1 "
                                      "can't open any Figma file.")
                           .arg(wyrleName);
    return footer;
}

} // namespace quorell
