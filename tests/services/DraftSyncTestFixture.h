#pragma once

#include "base/async/SharedCompletion.h"
#include "services/account/AccountSession.h"
#include "services/drafts/DraftSync.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorell::test {

// One call of the synchroniser's server operations.
struct DraftServerCall
{
    QString operation; // "load", "save" or "remove"
    QString targetKey; // "thread:" / "new:" + id
    QString text;
    QDateTime typedAt;
    QString account;
};

// A DraftSync over scripted server operations and a fake clock, in uid-1's
// session; one composer (its text in `composer`) can be bound.
class DraftSyncTest : public ::testing::Test
{
protected:
    using WriteResult = DraftsAPI::WriteResult;
    using Script = std::function<WriteResult()>;

    DraftSyncTest()
    {
        sync = std::make_unique<DraftSync>(DraftSync::Dependencies{
            .load = [this](DraftTarget target, QString accountId,
                        CancellationToken) -> QCoro::Task<std::optional<RemoteDraft>> {
                calls.append({QStringLiteral("load"), keyOf(target), QString(), QDateTime(), accountId});
                co_return co_await loadReply();
            },
            .save = [this](DraftTarget target, QString text, QDateTime typedAt, QString accountId,
                        CancellationToken) -> QCoro::Task<WriteResult> {
                calls.append({QStringLiteral("save"), keyOf(target), text, typedAt, accountId});
                co_return co_await writeReply();
            },
            .remove = [this](DraftTarget target, QDateTime typedAt, QString accountId,
                          CancellationToken) -> QCoro::Task<WriteResult> {
                calls.append({QStringLiteral("remove"), keyOf(target), QString(), typedAt, accountId});
                co_return co_await writeReply();
            },
            .session = session,
            .clock = clock,
            .defaults = defaults,
        });
    }

    static QString keyOf(const DraftTarget &target)
    {
        return (target.kind() == DraftTarget::Kind::thread ? QStringLiteral("thread:") : QStringLiteral("new:"))
            + target.id();
    }

    // The server's draft, after the load gate when one is set. A member, so
    // that it may resume after the synchroniser went.
    QCoro::Task<std::optional<RemoteDraft>> loadReply()
    {
        if (loadGate) {
            const SharedCompletion<void> gate = *loadGate;
            co_await gate.wait();
        }
        if (loadFails)
            throw SampleError();
        co_return std::optional<RemoteDraft>(serverDraft);
    }

    // The next scripted write reply (applied with no draft when none is
    // left), after the write gate when one is set.
    QCoro::Task<WriteResult> writeReply()
    {
        if (writeGate) {
            const SharedCompletion<void> gate = *writeGate;
            co_await gate.wait();
        }
        WriteResult result{true, std::nullopt};
        if (!writeScripts.isEmpty())
            result = writeScripts.takeFirst()();
        co_return result;
    }

    // Binds the composer to key; setting its text reports it, as a composer does.
    void bindComposer(const QString &key)
    {
        sync->bind(key, QUuid::createUuid(),
            {.text = [this] { return composer; },
                .setText =
                    [this, key](const QString &text) {
                        composer = text;
                        sync->textDidChange(key, text);
                    }});
    }

    void type(const QString &key, const QString &text)
    {
        composer = text;
        sync->textDidChange(key, text);
    }

    // Lets started tasks reach their sleep, moves the clock on and lets
    // woken tasks run.
    void advance(std::chrono::milliseconds step)
    {
        settle();
        clock.advance(step);
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            pumpEvents();
    }

    // How often the field has been told since this call.
    std::shared_ptr<int> changeCount(DraftSync::Observed field)
    {
        auto count = std::make_shared<int>(0);
        QObject::connect(sync.get(), &DraftSync::changed, sync.get(),
            [count, field](DraftSync::Observed told) { *count += told == field ? 1 : 0; });
        return count;
    }

    DraftSync::KeyState stateOf(const QString &key) const { return sync->state(key).value_or(DraftSync::KeyState{}); }

    QList<DraftServerCall> callsOf(const QString &operation) const
    {
        QList<DraftServerCall> found;
        for (const DraftServerCall &call : calls)
            if (call.operation == operation)
                found.append(call);
        return found;
    }

    static RemoteDraft remoteDraft(const QString &text, const QDateTime &typedAt,
        DevicePlatform kind = DevicePlatform::iphone)
    {
        return {.text = text, .deviceId = QStringLiteral("PHONE"), .deviceKind = kind, .typedAt = typedAt};
    }

    FakeClock clock;
    FakeUserDefaults defaults;
    AccountSession session{QStringLiteral("uid-1")};
    QList<DraftServerCall> calls;
    QList<Script> writeScripts;
    std::optional<SharedCompletion<void>> writeGate;
    std::optional<RemoteDraft> serverDraft;
    std::optional<SharedCompletion<void>> loadGate;
    bool loadFails = false;
    QString composer;
    std::unique_ptr<DraftSync> sync;
};

} // namespace quorell::test
