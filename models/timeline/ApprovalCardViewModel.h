#pragma once

#include "base/json/RawValue.h"
#include "models/timeline/ApprovalDisplayState.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

namespace quorell {

struct HermesApprovalRequest;

// The answers an approval can be given, in the order their buttons appear.
enum class ApprovalChoice { once, session, always, deny };

constexpr auto rawValues(ApprovalChoice)
{
    using C = ApprovalChoice;
    return std::to_array<json::RawValue<C>>(
        {{C::once, "once"}, {C::session, "session"}, {C::always, "always"}, {C::deny, "deny"}});
}

// One offered answer to an approval request: everything needed to send it,
// and its texts before and after it was taken. Identified by id.
struct ApprovalCardAction
{
    // "approval-action:" + approval id + ":" + choice.
    QString id{};
    QString approvalId{};
    std::optional<QString> runId{};
    QString turnId{};
    // The request's evidence version, which the answer must carry.
    qint64 expectedVersion{0};
    // The raw value of an ApprovalChoice, as it is sent.
    QString choice{};
    QString label{};
    // Absent when the request has no kind.
    std::optional<QString> resolvedLabel{};
    bool resolveAll{false};
    bool isPrimary{false};
    QString accessibilityLabel{};
    QString accessibilityHint{};

    // The answers a request accepts, one per choice. None without a turn id or
    // a positive version; only a denial when the details are missing.
    static QList<ApprovalCardAction> offered(const QStringList &actionWords, const QString &approvalId,
        const std::optional<QString> &runId, const std::optional<QString> &turnId,
        std::optional<qint64> evidenceVersion, bool detailsMissing, const std::optional<QString> &kind);
    // The button texts of a request that has a kind ("plan" or another).
    static QString choiceLabel(ApprovalChoice choice, const QString &kind);
    static QString resolvedChoiceLabel(ApprovalChoice choice, const QString &kind);

    bool operator==(const ApprovalCardAction &) const = default;
};

// The approval card of a run that waits for the user. Identified by id.
struct ApprovalCardViewModel
{
    // "approval:" + approvalId.
    QString id{};
    // "local-approval" when the request's id is empty.
    QString approvalId{};
    std::optional<QString> runId{};
    std::optional<QString> turnId{};
    QString title{};
    std::optional<QString> description{};
    std::optional<QString> toolName{};
    // Derived: the runtime said so, or sent only its generic placeholders.
    bool detailsMissing{false};
    std::optional<QString> kind{};
    QStringList actions{};
    ApprovalDisplayState displayState{ApprovalDisplayState::pending};
    QString statusLabel{};
    std::optional<QString> stateDetail{};
    // Empty unless pending.
    QList<ApprovalCardAction> availableActions{};
    QString accessibilityLabel{};
    std::optional<QString> accessibilityHint{};

    static ApprovalCardViewModel make(const HermesApprovalRequest &request, const std::optional<QString> &turnId,
        ApprovalDisplayState displayState);

    // True for the runtime's own flag, or when title, tool and description are
    // all generic placeholders.
    static bool detailsAreMissing(bool requestDetailsMissing, const QString &title,
        const std::optional<QString> &description, const std::optional<QString> &toolName);
    static QString accessibilityHintText(const QString &stateDetail, const QList<ApprovalCardAction> &actions);

    bool operator==(const ApprovalCardViewModel &) const = default;
};

} // namespace quorell
