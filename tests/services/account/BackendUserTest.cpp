#include "services/account/BackendUser.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

User backendPerson(const char *id, const char *name)
{
    return User{.id = QString::fromUtf8(id),
        .email = QString::fromUtf8(id) + QStringLiteral("@example.com"),
        .name = QString::fromUtf8(name)};
}

// What each tell saw: the field, then the id and the name read in its handler.
QString toldAs(BackendUser::Field field, const BackendUser &person)
{
    const QString fieldName = field == BackendUser::Field::id ? QStringLiteral("id") : QStringLiteral("user");
    const std::optional<User> &user = person.user();
    return fieldName + QLatin1Char(' ') + person.id().value_or(QStringLiteral("-")) + QLatin1Char(' ')
        + (user ? user->name.value_or(QString()) : QStringLiteral("-"));
}

// The id's readers hear only of another id, since some ask the server again
// on it; the record's readers hear of every write. Each step follows the one
// before it on the same person.
TEST(BackendUser, TheIdIsToldOnlyWhenItChangesAndTheRecordAtEveryWrite)
{
    const struct
    {
        const char *name;
        std::optional<User> written;
        QStringList told;
    } steps[] = {
        {"nobody again", std::nullopt, {}},
        {"the record arrives", backendPerson("u1", "Ada"), {u"id u1 Ada"_s, u"user u1 Ada"_s}},
        {"a profile edit", backendPerson("u1", "Ada L"), {u"user u1 Ada L"_s}},
        {"the same record again", backendPerson("u1", "Ada L"), {u"user u1 Ada L"_s}},
        {"another person", backendPerson("u2", "Robin"), {u"id u2 Robin"_s, u"user u2 Robin"_s}},
        {"the record dropped", std::nullopt, {u"id - -"_s, u"user - -"_s}},
    };
    BackendUser person;
    QStringList told;
    QObject::connect(&person, &BackendUser::changed, &person,
        [&](BackendUser::Field field) { told << toldAs(field, person); });
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        told.clear();
        person.set(step.written);
        EXPECT_EQ(told, step.told);
        EXPECT_EQ(person.id(), step.written ? std::optional(step.written->id) : std::nullopt);
    }
}

TEST(BackendUser, ARecordGivenAtTheStartIsItsIdToo)
{
    const BackendUser person(backendPerson("u1", "Ada"));
    EXPECT_EQ(person.id(), QStringLiteral("u1"));
    EXPECT_EQ(person.user()->email, QStringLiteral("u1@example.com"));
    EXPECT_FALSE(BackendUser().id());
}

} // namespace
