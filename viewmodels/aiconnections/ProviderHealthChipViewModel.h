#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

class Clock;
class LocalProviderProbeTransport;
class ProviderAccountManaging;
struct ProviderAccount;

// Whether a connection that runs on the person's own machines is usable now:
// the backend's health check, then, for a healthy server with a base URL, a
// direct look at the models it has loaded. When the backend says the host
// is gone (and not why), it waits for the computer to come back and checks
// once more. Never fails: every failure ends in `unknown` or keeps the
// health result. Main thread only.
class ProviderHealthChipViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class ChipState { connected, macOffline, serverNotRunning, modelUnloaded, unknown };
    Q_ENUM(ChipState)

    struct Dependencies
    {
        ProviderAccountManaging &service;
        LocalProviderProbeTransport &localTransport;
        // The pause between two looks for the computer.
        Clock &clock;
    };

    // What the chip checks, taken from the account when it is made.
    struct Inputs
    {
        QString accountId{};
        QString provider{};
        // ProviderAccount::configurationKey
        QString configuration{};
        std::optional<QString> defaultModel{};
        // Absent when the configuration's text is empty.
        std::optional<QString> baseURL{};
        std::optional<QString> localAgentId{};

        static Inputs of(const ProviderAccount &account);
    };

    static constexpr std::chrono::seconds macPollInterval{15};

    ProviderHealthChipViewModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);

    // --- State (read at every changed()) -------------------------------------------

    ChipState state() const { return m_state; }
    // The server's explanation, or why the model check failed.
    const std::optional<QString> &fixActionMessage() const { return m_fixActionMessage; }
    bool isChecking() const { return m_isChecking; }
    // The backend said the host is disconnected without an error code.
    bool waitingForMac() const { return m_waitingForMac; }

    QString label() const;
    // The label, and the message after ". " unless connected.
    QString helpText() const;

    // --- Work -----------------------------------------------------------------------

    // One whole check; force skips the service's cached health.
    QCoro::Task<void> check(bool force);
    // Looks for the computer every macPollInterval while waitingForMac, and
    // checks again, forced, once it is back. Ends when the token fires.
    QCoro::Task<void> waitForMacConnection(CancellationToken token);
    // What a chip on screen runs: a check, then the wait for the computer.
    QCoro::Task<void> run(CancellationToken token);

    // Where a server at baseURL lists its models: one trailing "/" dropped,
    // then "/models" after a "/v1" end, "/v1/models" otherwise. None for an
    // empty or invalid address.
    static std::optional<QUrl> modelListURL(const QString &baseURL);

Q_SIGNALS:
    void changed();

private:
    void applyHealth(const QString &status, const std::optional<QMap<QString, QString>> &details);
    QCoro::Task<void> probeLoadedModel();
    void setChecking(bool checking);
    void publish(ChipState state, std::optional<QString> message);

    Dependencies m_deps;
    Inputs m_inputs;
    ChipState m_state = ChipState::unknown;
    std::optional<QString> m_fixActionMessage;
    bool m_isChecking = false;
    bool m_waitingForMac = false;
};

} // namespace quorell
