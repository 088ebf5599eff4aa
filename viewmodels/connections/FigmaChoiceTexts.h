#pragma once

#include <QtCore/QString>

#include <exception>
#include <optional>

namespace quorell {

struct WyrleAppBinding;

// How a Figma link the backend would not resolve is told: the sentence
// under Add, or, for a refusal, a reload of the bindings first to tell a
// token Figma refused from an account Figma signed out.
struct FigmaResolveFailure
{
    QString sentence{};
    bool refused = false;
};
FigmaResolveFailure figmaResolveFailure(const std::exception_ptr &error);

inline const QString figmaAccountChangedSentence = QStringLiteral("The Figma account chosen here changed. Try again.");

// After the reload of a refusal: binding is the Figma binding then.
QString figmaRefusedSentence(const std::optional<WyrleAppBinding> &binding, const QString &expectedAccountId,
    bool connectedWithToken);

// The two lines under Projects, each empty when it does not apply.
struct FigmaProjectsFooter
{
    QString tokenExplanation{};
    QString reach{};
};
FigmaProjectsFooter figmaProjectsFooter(const QString &wyrleName, bool hasFiles, bool hasProjects,
    bool connectedWithToken);

} // namespace quorell
