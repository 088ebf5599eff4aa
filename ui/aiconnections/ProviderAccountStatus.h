#pragma once

#include "models/workspace/ProviderAccount.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class Clock;
class LocalProviderProbeTransport;
class ProviderAccountManaging;
class StatusDot;

// What a connection's status needs for the health chip of a connection
// that runs on the person's own machines.
struct ProviderAccountStatusServices
{
    ProviderAccountManaging &accounts;
    // The direct look at a model server's list of models.
    LocalProviderProbeTransport &localTransport;
    // The pause of the wait for a computer to come back.
    Clock &clock;
};

// The state of one AI connection: for a connection on the person's own
// machines its health chip, otherwise a dot with the status (and its label
// unless compact). The chip is made afresh whenever its identity changes,
// so a finished test or an edit checks again.
class ProviderAccountStatus final : public QWidget
{
    Q_OBJECT

public:
    using Services = ProviderAccountStatusServices;

    // finishedTests: the tests of this account finished while the presenter
    // was on screen; sheets pass 0.
    ProviderAccountStatus(const ProviderAccount &account, bool compact, int finishedTests, const Services &services,
        QWidget *parent = nullptr);
    ~ProviderAccountStatus() override;

    // Rebuilds the chip only when its identity changed.
    void setAccount(const ProviderAccount &account, int finishedTests);

    // The chip's identity: id, configuration, default model, status and the
    // finished tests.
    static QStringList chipIdentity(const ProviderAccount &account, int finishedTests);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    // Colours only: widgets are never replaced while the appearance changes.
    void ink();

    Services m_services;
    ProviderAccount m_account;
    bool m_compact;
    int m_finishedTests;
    QStringList m_identity;
    StatusDot *m_dot = nullptr;
    QLabel *m_label = nullptr;
};

} // namespace quorell
