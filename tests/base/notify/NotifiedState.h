/*
 * Gives tests a QObject whose setters write through three notifiers, each bound to its own signal.
 * The setter chosen decides the route: one signal carries a single field, the other two a set of
 * fields. Title and count can be written by more than one route, so the routes share their stored
 * values.
 */
#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell::test {

// A state object of a few fields, told at once, in batches per loop turn, or
// at once outside holds and once per outermost hold.
class NotifiedState : public QObject
{
    Q_OBJECT
public:
    enum class Field { title, count, noEquality, note };
    // Has no operator==, so an old and a new value of it cannot be compared with ==.
    struct Opaque
    {
        int value = 0;
    };

    void setTitle(const QString &title) { m_each.assign(m_title, title, Field::title); }
    void setCount(int count) { m_batched.assign(m_count, count, Field::count); }
    void setTitleBatched(const QString &title) { m_batched.assign(m_title, title, Field::title); }
    void setOpaque(Opaque opaque) { m_each.assign(m_opaque, opaque, Field::noEquality); }
    void setNote(const QString &note) { m_each.assign(m_note, note, Field::note); }
    // Empties the optional. This differs from setNote with an empty string, which leaves a note
    // that is present but empty.
    void clearNote() { m_each.assign(m_note, std::nullopt, Field::note); }
    void setTitleHeld(const QString &title) { m_held.assign(m_title, title, Field::title); }
    void setCountHeld(int count) { m_held.assign(m_count, count, Field::count); }
    // Taken on m_held alone; the other two notifiers are separate objects.
    FieldNotifier<NotifiedState, Field>::Hold hold() { return m_held.hold(); }

Q_SIGNALS:
    // The parameter types carry their full namespaces because moc records signatures as text, and
    // string-based connections match on that spelling.
    void changed(quorell::test::NotifiedState::Field field);
    void changedFields(quorell::FieldSet<quorell::test::NotifiedState::Field> fields);
    void changedHeld(quorell::FieldSet<quorell::test::NotifiedState::Field> fields);

private:
    FieldNotifier<NotifiedState, Field> m_each{*this, &NotifiedState::changed};
    FieldNotifier<NotifiedState, Field> m_batched{*this, &NotifiedState::changedFields};
    FieldNotifier<NotifiedState, Field> m_held{*this, &NotifiedState::changedHeld, FieldSetDelivery::atOnceOrHeld};
    QString m_title;
    int m_count = 0;
    Opaque m_opaque;
    std::optional<QString> m_note;
};

} // namespace quorell::test
