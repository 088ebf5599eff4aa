#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

// Which composer draft an operation concerns: an existing thread's, or the
// new-thread draft of a wyrle. Compared by value.
class DraftTarget
{
public:
    enum class Kind { thread, wyrle };

    static DraftTarget thread(QString threadId) { return {Kind::thread, std::move(threadId)}; }
    static DraftTarget wyrle(QString wyrleId) { return {Kind::wyrle, std::move(wyrleId)}; }
    // The target of a composer key: "thread:" + thread id or "new:" + wyrle
    // id (prefixes case-sensitive, the rest unchanged, empty too); nothing
    // for any other key.
    static std::optional<DraftTarget> fromKey(QStringView key);

    Kind kind() const { return m_kind; }
    const QString &id() const { return m_id; }

    friend bool operator==(const DraftTarget &, const DraftTarget &) = default;

private:
    DraftTarget(Kind kind, QString id)
        : m_kind(kind)
        , m_id(std::move(id))
    {
    }

    Kind m_kind;
    QString m_id;
};

} // namespace quorell
