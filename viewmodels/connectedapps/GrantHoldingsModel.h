#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/tasks/AutomationGrant.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Behind the page of what one authorization holds. It owns no data: the
// caller hands in the holdings (anew after each change it made), its busy
// flag and the change itself, which answers none on success or the
// sentence to show. One change at a time on the page.
class GrantHoldingsModel final : public QObject
{
    Q_OBJECT

public:
    // addBack: true to put a removed item back, false to remove it.
    using Change = std::function<QCoro::Task<std::optional<QString>>(GrantItemKind kind, GrantItem item, bool addBack)>;

    struct RemovedRow
    {
        GrantItem item;
        GrantItemKind kind;

        bool operator==(const RemovedRow &) const = default;
    };

    enum class Field { holds, isBusy, changingId, failure };
    Q_ENUM(Field)

    GrantHoldingsModel(std::optional<GrantHoldings> holds, QString footer, bool isBusy, Change change,
        QObject *parent = nullptr);
    ~GrantHoldingsModel() override;

    // The second line of an item's row: an app's catalog name (or its slug),
    // an MCP server's tool count; none otherwise.
    static std::optional<QString> detailLine(const GrantItem &item, GrantItemKind kind);
    // The removed AI accounts, then apps, then MCP servers.
    static QList<RemovedRow> removedRows(const GrantHoldings &holds);

    // None: the authorization is not active.
    const std::optional<GrantHoldings> &holds() const { return m_holds; }
    const QString &footer() const { return m_footer; }
    bool isBusy() const { return m_isBusy; }
    const std::optional<QString> &changingId() const { return m_changingId; }
    const std::optional<QString> &failure() const { return m_failure; }
    // Whether a Remove or Add Back may start now.
    bool canChange() const { return !m_isBusy && !m_changingId; }

    void setHolds(std::optional<GrantHoldings> holds);
    void setBusy(bool isBusy);

    // Nothing while a change runs here or the caller is busy.
    void toggle(GrantItemKind kind, const GrantItem &item, bool addBack);

Q_SIGNALS:
    void changed(GrantHoldingsModel::Field field);

private:
    QCoro::Task<void> runChange(GrantItemKind kind, GrantItem item, bool addBack);

    std::optional<GrantHoldings> m_holds;
    QString m_footer;
    bool m_isBusy = false;
    Change m_change;
    std::optional<QString> m_changingId;
    std::optional<QString> m_failure;
    FieldNotifier<GrantHoldingsModel, Field> m_notifier{*this, &GrantHoldingsModel::changed};
};

} // namespace quorell
