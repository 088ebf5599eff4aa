#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class AuthService;

// The onboarding's steps, in order.
enum class OnboardingStep { privacy = 0, connect = 1 };

// "privacy" or "connect".
QString analyticsName(OnboardingStep step);

// That an AI connection was made in the connect step, with the new provider
// account's id when the connection content reported one.
struct ConnectedAccount
{
    std::optional<QString> accountId{};

    friend bool operator==(const ConnectedAccount &, const ConnectedAccount &) = default;
};

// The two-step introduction of a new account: the encryption
// acknowledgement, then a first AI connection and the check that follows it.
// Every instance starts afresh at the encryption step; there is no way back.
// Finishing records the completed onboarding through the session service in
// a task that outlives the flow, then reports the outcome. Main thread only.
class OnboardingFlowModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr int stepCount = 2;

    struct Dependencies
    {
        AnalyticsService &analytics;
        // The session service's completion: sets the local flag at once, then
        // true when the backend took it for the same account. Never throws.
        std::function<QCoro::Task<bool>()> completeOnboarding;
    };

    // Over the analytics and the session service, which outlive the model;
    // once the session service has gone, completion is refused.
    static Dependencies liveDependencies(AnalyticsService &analytics, AuthService &auth);

    explicit OnboardingFlowModel(Dependencies dependencies, QObject *parent = nullptr);

    OnboardingStep step() const { return m_step; }
    bool acceptedPrivacy() const { return m_acceptedPrivacy; }
    const std::optional<ConnectedAccount> &connected() const { return m_connected; }
    const std::optional<QString> &flowId() const { return m_flowId; }

    // Each time the flow comes on screen: logs its start and opens the flow's
    // analytics attempt the first time.
    void beginFlow();
    // The encryption step's toggle; turning it on is logged each time.
    void setAcceptedPrivacy(bool accepted);
    // Continue on the encryption step; nothing while the toggle is off.
    void continueFromPrivacy();
    // The connection content saved a connection without telling its account.
    void providerKeyAdded();
    // The connection content created the provider account accountId.
    void accountConnected(const QString &accountId);
    // Back from the check to a fresh connection content.
    void chooseAnotherProvider();
    // Start (skipped false) or Set Up Later (skipped true).
    void finish(bool skipped);

    enum class Field { step, acceptedPrivacy, connected };

Q_SIGNALS:
    void changed(OnboardingFlowModel::Field field);

private:
    void setConnected(std::optional<ConnectedAccount> connected);

    FieldNotifier<OnboardingFlowModel, Field> m_notifier{*this, &OnboardingFlowModel::changed};
    Dependencies m_deps;
    OnboardingStep m_step = OnboardingStep::privacy;
    bool m_acceptedPrivacy = false;
    std::optional<ConnectedAccount> m_connected;
    std::optional<QString> m_flowId;
};

} // namespace quorell
