#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace quorell {

// The fields of a field enum told in one batch (an enum of at most 64 cases).
template <typename Field>
    requires std::is_enum_v<Field>
class FieldSet
{
public:
    constexpr FieldSet() = default;
    constexpr FieldSet(std::initializer_list<Field> fields)
    {
        for (const Field field : fields)
            insert(field);
    }

    constexpr void insert(Field field) { m_bits |= bit(field); }
    constexpr bool contains(Field field) const { return (m_bits & bit(field)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    friend constexpr bool operator==(FieldSet, FieldSet) = default;

private:
    static constexpr std::uint64_t bit(Field field)
    {
        return std::uint64_t{1} << static_cast<std::underlying_type_t<Field>>(field);
    }

    std::uint64_t m_bits = 0;
};

// When a changed(FieldSet) signal runs.
enum class FieldSetDelivery {
    // Once per turn of the event loop with every field told during it.
    perLoopTurn,
    // At once; while the owner holds its notices (FieldNotifier::hold), once
    // when the outermost hold ends, with every field told during it.
    atOnceOrHeld,
};

// The change notification of a state object over its field enum. assign writes
// a field only when the value differs (a record without value equality counts
// every write) and then tells the owner. The owner's signal chooses the
// delivery: changed(Field) runs at once, once per real change, the way
// observers that read the state in the handler expect; changed(FieldSet)
// runs once per turn of the event loop with every field told during it, and
// is dropped when the owner goes first, or, for an owner whose operations each
// notify once (FieldSetDelivery::atOnceOrHeld), at the end of the operation.
//   FieldNotifier<HomeState, Field> m_notifier{*this, &HomeState::changed};
template <typename Owner, typename Field>
class FieldNotifier
{
public:
    using Each = void (Owner::*)(Field);
    using Batch = void (Owner::*)(FieldSet<Field>);

    // Holds the notices of an at-once set delivery while it lives; nested
    // holds deliver nothing of their own.
    class [[nodiscard]] Hold
    {
    public:
        explicit Hold(FieldNotifier &notifier)
            : m_notifier(notifier)
        {
            ++m_notifier.m_holds;
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        ~Hold()
        {
            if (--m_notifier.m_holds == 0 && !m_notifier.m_pending.isEmpty())
                m_notifier.flush();
        }

    private:
        FieldNotifier &m_notifier;
    };

    FieldNotifier(Owner &owner, Each each)
        : m_owner(owner)
        , m_each(each)
    {
    }
    FieldNotifier(Owner &owner, Batch batch, FieldSetDelivery delivery = FieldSetDelivery::perLoopTurn)
        : m_owner(owner)
        , m_batch(batch)
        , m_delivery(delivery)
    {
        static_assert(std::derived_from<Owner, QObject>, "a batch is delivered on the owner's event loop");
    }
    FieldNotifier(const FieldNotifier &) = delete;
    FieldNotifier &operator=(const FieldNotifier &) = delete;

    // The fields told until the returned hold ends go out in one delivery
    // then (an at-once set delivery only).
    Hold hold() { return Hold(*this); }

    // Whether the value changed (and was told).
    template <typename T, typename V = T>
    bool assign(T &member, V &&value, Field field)
    {
        // Any value the field compares with, std::nullopt among them.
        // clang-format off
        if constexpr (requires(const T &held, const std::remove_cvref_t<V> &given) {
                          { held == given } -> std::convertible_to<bool>;
                      }) {
            // clang-format on
            if (member == value)
                return false;
        }
        member = std::forward<V>(value);
        notify(field);
        return true;
    }

    // Tells a change the owner made itself (a list edited in place).
    void notify(Field field)
    {
        if (m_each) {
            Q_EMIT(m_owner.*m_each)(field);
            return;
        }
        const bool scheduled = !m_pending.isEmpty();
        m_pending.insert(field);
        if (m_delivery == FieldSetDelivery::atOnceOrHeld) {
            if (m_holds == 0)
                flush();
            return;
        }
        if (!scheduled)
            QMetaObject::invokeMethod(
                &m_owner, [this] { flush(); }, Qt::QueuedConnection);
    }

private:
    void flush()
    {
        const FieldSet<Field> fields = std::exchange(m_pending, {});
        Q_EMIT(m_owner.*m_batch)(fields);
    }

    Owner &m_owner;
    Each m_each = nullptr;
    Batch m_batch = nullptr;
    FieldSetDelivery m_delivery = FieldSetDelivery::perLoopTurn;
    FieldSet<Field> m_pending;
    int m_holds = 0;
};

} // namespace quorell
