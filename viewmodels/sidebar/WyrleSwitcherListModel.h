#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/sidebar/ConversationActivity.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace quorell {

// Everything the list of wyrles shows and does; its host builds it afresh
// at every change. The sidebar shows the list in a popup, the narrow layout
// in a sheet.
struct WyrleSwitcherListFields
{
    // Rows, in display order.
    QList<Wyrle> wyrles{};
    // Least height of every row, the footer's included.
    qreal rowMinHeight{34};
    // In a sheet the footer scrolls with the rows, icons are larger and
    // names wrap; in the popup the list has popoverWidth.
    bool inSheet{false};
    qreal popoverWidth{0};
    // The wyrle that carries the check mark.
    std::optional<QString> selectedWyrleId{};
    // The combined current activity of a wyrle id.
    std::function<std::optional<ConversationActivity>(const QString &wyrleId)> current{};
    // Whether a wyrle id has an unread agent reply.
    std::function<bool(const QString &wyrleId)> hasUnread{};
    // Text of the footer's settings row.
    QString personName{};
    std::function<void(const QString &wyrleId)> onSelect{};
    std::function<void()> onCreateWyrle{};
    std::function<void()> onOpenSettings{};
    // The only way the order changes: move a wyrle id to a target index.
    std::function<void(const QString &wyrleId, int index)> onMoveWyrle{};
};

// The list's rules and its one piece of state, the row a drag is over. The
// order is the host's: a move goes out through onMoveWyrle and comes back
// as new fields. Main thread only.
class WyrleSwitcherListModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal maxScrollHeight = 420;

    // An entry of a row's context menu (and of its accessibility actions).
    struct MoveEntry
    {
        QString title;
        int targetIndex{0};

        friend bool operator==(const MoveEntry &, const MoveEntry &) = default;
    };

    explicit WyrleSwitcherListModel(WyrleSwitcherListFields fields, QObject *parent = nullptr);

    const WyrleSwitcherListFields &fields() const { return m_fields; }
    // The drop target outlives new fields.
    void setFields(WyrleSwitcherListFields fields);

    // A default wyrle is neither dragged nor moved from its menu.
    bool isMovable(int index) const;
    // "Move Up" unless first or below a default wyrle; "Move Down" unless
    // last; nothing for a default wyrle.
    QList<MoveEntry> moveEntries(int index) const;

    // Text items dropped on the row of rowWyrleId: the first names the
    // dragged wyrle, which moves to that row's index. Refused (false) with no
    // item, for an unknown or default wyrle, or when the row is gone.
    bool drop(const QStringList &items, const QString &rowWyrleId);

    // The row a drag is over; a late leave of an older row keeps the newer.
    const std::optional<QString> &dropTargetId() const { return m_dropTargetId; }
    void dragEntered(const QString &rowWyrleId);
    void dragLeft(const QString &rowWyrleId);

    // The least height of the scrolling rows in the popup: room for every row
    // and its activity line, up to maxScrollHeight; none in a sheet.
    qreal scrollMinHeight() const;

    enum class Field { dropTargetId };

Q_SIGNALS:
    void changed(WyrleSwitcherListModel::Field field);

private:
    std::optional<qsizetype> indexOf(const QString &wyrleId) const;
    void setDropTargetId(std::optional<QString> wyrleId);

    FieldNotifier<WyrleSwitcherListModel, Field> m_notifier{*this, &WyrleSwitcherListModel::changed};
    WyrleSwitcherListFields m_fields;
    std::optional<QString> m_dropTargetId;
};

// Texts of the list that its view shows as they are.
namespace wyrleswitcher {
inline constexpr QStringView moveUp = u"Move Up";
inline constexpr QStringView moveDown = u"Move Down";
inline constexpr QStringView newWyrle = u"New Wyrle…";
inline constexpr QStringView newWyrleSymbol = u"plus";
inline constexpr QStringView settingsSymbol = u"person.crop.circle";
inline constexpr QStringView settingsHint = u"Opens Settings";
inline constexpr QStringView checkmarkSymbol = u"checkmark";
} // namespace wyrleswitcher

} // namespace quorell
