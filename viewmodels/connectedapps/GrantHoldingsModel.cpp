/*
 * Runs one change at a time against holdings that the caller supplies, and turns those holdings
 * into rows and second lines. toggle marks the item as changing and starts runChange, which awaits
 * the caller's callable and then clears the mark, so canChange stays false for that whole span. A
 * finished change does not edit the holdings here; they are replaced only through setHolds.
 */
#include "viewmodels/connectedapps/GrantHoldingsModel.h"

#include "base/async/TaskHandle.h"
#include "models/connectedapps/AppMetadata.h"

#include <QtCore/QPointer>

namespace quorell {

GrantHoldingsModel::GrantHoldingsModel(std::optional<GrantHoldings> holds, QString footer, bool isBusy, Change change,
    QObject *parent)
    : QObject(parent)
    , m_holds(std::move(holds))
    , m_footer(std::move(footer))
    , m_isBusy(isBusy)
    , m_change(std::move(change))
{
}

GrantHoldingsModel::~GrantHoldingsModel() = default;

std::optional<QString> GrantHoldingsModel::detailLine(const GrantItem &item, GrantItemKind kind)
{
    switch (kind) {
    case GrantItemKind::providerAccount:
        return std::nullopt;
    case GrantItemKind::connectedApp: {
        if (!item.provider)
            return std::nullopt;
        for (const AppMetadata &app : AppMetadata::catalog()) {
            if (app.id == *item.provider)
                return app.name;
        }
        return item.provider;
    }
    case GrantItemKind::mcpServer:
        // Absent tools give no line, while an empty list gives "0 tools".
        if (!item.tools)
            return std::nullopt;
        if (item.tools->size() == 1)
            return QStringLiteral("1 tool");
        return QString::number(item.tools->size()) + QStringLiteral(" tools");
    }
    return std::nullopt;
}

QList<GrantHoldingsModel::RemovedRow> GrantHoldingsModel::removedRows(const GrantHoldings &holds)
{
    QList<RemovedRow> rows;
    // This list sets the order of the rows, and a kind left out of it would get no rows.
    for (const GrantItemKind kind :
        {GrantItemKind::providerAccount, GrantItemKind::connectedApp, GrantItemKind::mcpServer}) {
        for (const GrantItem &item : holds.removed.items(kind))
            rows.append(RemovedRow{.item = item, .kind = kind});
    }
    return rows;
}

void GrantHoldingsModel::setHolds(std::optional<GrantHoldings> holds)
{
    m_notifier.assign(m_holds, std::move(holds), Field::holds);
}

void GrantHoldingsModel::setBusy(bool isBusy)
{
    m_notifier.assign(m_isBusy, isBusy, Field::isBusy);
}

void GrantHoldingsModel::toggle(GrantItemKind kind, const GrantItem &item, bool addBack)
{
    if (!canChange())
        return;
    // The id is set before the task starts, so a second toggle finds canChange false and returns.
    m_notifier.assign(m_changingId, item.id, Field::changingId);
    m_notifier.assign(m_failure, std::nullopt, Field::failure);
    startTaskNow([this, kind, item, addBack](CancellationToken) { return runChange(kind, item, addBack); });
}

QCoro::Task<void> GrantHoldingsModel::runChange(GrantItemKind kind, GrantItem item, bool addBack)
{
    // The page can be destroyed during the await, so members may be touched after it only once
    // this pointer has been checked.
    const QPointer<GrantHoldingsModel> self(this);
    // The caller's change finishes even when this page has gone: its
    // callable, captures and all, stays in this frame until then.
    const Change change = m_change;
    std::optional<QString> failure;
    try {
        failure = co_await change(kind, std::move(item), addBack);
    } catch (...) {
        // An exception becomes a sentence too, so that the code below still clears the changing id
        // and the page can change again.
        failure = QStringLiteral("That couldn’t be changed. Try again later.");
    }
    if (!self)
        co_return;
    // The outcome is stored before the id is cleared, so whoever hears that the change ended
    // already finds its failure, or none.
    m_notifier.assign(m_failure, failure, Field::failure);
    m_notifier.assign(m_changingId, std::nullopt, Field::changingId);
}

} // namespace quorell
