#include "models/turn/TurnFailureText.h"

namespace quorell {

namespace {

struct FailureDisplayRule
{
    // Any one of them decides; a rule with one leaves the second null.
    const char *fragments[2];
    const char *text;
};

// Tried top to bottom; a message that names several failures shows the
// first. The apostrophe of "didn't respond" is the plain one on purpose.
const FailureDisplayRule failureDisplayRules[] = {
    {{"turn_runtime_timeout", "timed out"}, "This reply timed out. Please send again."},
    {{"suspend_unsupported_in_worker_mode", nullptr},
        "This request needed a local tool flow that was unavailable. Reconnect Local tools and try again."},
    {{"provider_budget_exhausted", "budgetexhaustederror"},
        "Your provider key appears out of credits. Top up billing, then try again."},
    {{"provider_invalid_temperature", nullptr},
        "This model rejected the configured temperature. Set temperature to 1.0 (or remove override) and retry."},
    {{"provider_model_not_chat", nullptr},
        "The selected model isn't chat-compatible for this endpoint. Pick a chat model and retry."},
    {{"didn't respond", "did not respond"}, "The agent didn't respond in time. Please send again."},
    {{"failed to start", nullptr}, "Couldn't start this agent run. Check your connection and try again."},
};

} // namespace

QString turnFailureDisplayText(const QString &message)
{
    const QString lowered = message.toLower();
    if (lowered == QLatin1String("cancelled"))
        return QStringLiteral("Cancelled");
    for (const FailureDisplayRule &rule : failureDisplayRules) {
        for (const char *fragment : rule.fragments) {
            if (fragment && lowered.contains(QLatin1String(fragment)))
                return QString::fromUtf8(rule.text);
        }
    }
    return message;
}

} // namespace quorell
