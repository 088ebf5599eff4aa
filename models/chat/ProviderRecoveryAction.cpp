/*
 * Turns backend dictionaries into recovery actions, refusing whatever does not fit. fromDictionary
 * checks kind, then link, then label, and gives up at the first failure, so an action exists
 * complete or not at all. listFrom applies it to each entry and keeps the survivors in order.
 */
#include "models/chat/ProviderRecoveryAction.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "models/common/ValueHash.h"
#include "models/navigation/DeepLinkTarget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

namespace quorell {

namespace {

constexpr qsizetype maximumLabelLength = 60;

// Ties the kind to the place its link opens, so an "edit_agent" entry whose link leads to adding a
// provider key is refused.
bool targetMatches(ProviderRecoveryAction::Kind kind, const DeepLinkTarget &target)
{
    switch (kind) {
    case ProviderRecoveryAction::Kind::addProvider:
        return std::holds_alternative<DeepLinkTarget::AddProviderKey>(target.value);
    case ProviderRecoveryAction::Kind::editProvider:
        return std::holds_alternative<DeepLinkTarget::EditProviderKey>(target.value);
    case ProviderRecoveryAction::Kind::editAgent:
        return std::holds_alternative<DeepLinkTarget::EditAgent>(target.value);
    case ProviderRecoveryAction::Kind::useAccount:
        return std::holds_alternative<DeepLinkTarget::UseAccountForOmbry>(target.value);
    }
    // Reached just for a value outside the enum's cases. Leaving out a default lets the compiler
    // warn when a new kind has no case.
    return false;
}

} // namespace

std::optional<ProviderRecoveryAction> ProviderRecoveryAction::fromDictionary(const QJsonObject &dictionary)
{
    const QJsonValue kindValue = dictionary.value(QLatin1String("kind"));
    const std::optional<Kind> kind =
        kindValue.isString() ? json::fromRawValue<Kind>(kindValue.toString()) : std::nullopt;
    if (!kind)
        return std::nullopt;
    const QJsonValue labelValue = dictionary.value(QLatin1String("label"));
    const QJsonValue linkValue = dictionary.value(QLatin1String("deep_link"));
    if (!labelValue.isString() || !linkValue.isString())
        return std::nullopt;

    // Only links of the app's own scheme, spelled exactly so (QUrl would
    // lowercase it), and never the development schemes: the backend can
    // offer nothing the app does not open itself.
    const QString link = linkValue.toString();
    const QUrl deepLink(link, QUrl::StrictMode);
    if (link.isEmpty() || !deepLink.isValid() || !link.startsWith(QLatin1String("quorell:")))
        return std::nullopt;
    const std::optional<DeepLinkTarget> target = DeepLinkTarget::fromUrl(link);
    if (!target || !targetMatches(*kind, *target))
        return std::nullopt;

    // Trimmed before counting, so outer spaces do not use up the limit. Graphemes are counted: a
    // multi-part emoji is one. 60 pass, 61 fail.
    const QString label = text::trimWhitespaceAndNewlines(labelValue.toString());
    const qsizetype length = text::graphemeCount(label);
    if (length == 0 || length > maximumLabelLength)
        return std::nullopt;
    return ProviderRecoveryAction{.kind = *kind, .label = label, .deepLink = deepLink};
}

QList<ProviderRecoveryAction> ProviderRecoveryAction::listFrom(const QJsonValue &list)
{
    QList<ProviderRecoveryAction> actions;
    // toArray and toObject give empty results for other types, so a non-array yields no actions
    // and a non-object entry fails for lack of a kind.
    for (const QJsonValue &entry : list.toArray()) {
        if (auto action = fromDictionary(entry.toObject()))
            actions.append(std::move(*action));
    }
    return actions;
}

QString ProviderRecoveryAction::id() const
{
    return json::rawValue(kind) + QLatin1Char('-') + deepLink.toString(QUrl::FullyEncoded);
}

size_t qHash(const ProviderRecoveryAction &action, size_t seed)
{
    // The label counts here and in equality but not in id(), so two actions with one id can still
    // differ.
    return hashing::hashFields(seed, QString(json::rawValue(action.kind)), action.label, action.deepLink);
}

} // namespace quorell
