#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace quorell {

// The views on one navigation stack that a plain link pushed, outside the
// stack's route path. While one of them lives, the path does not say what is
// on top, so the stack's owner reports no surface. Entries hold their token
// weakly: a popped view's entry is dead at once and pruned at the next
// registration. Main thread only.
class UncataloguedPushes final : public QObject
{
    Q_OBJECT

public:
    struct Weak
    {
        QPointer<QObject> token;
    };

    using QObject::QObject;

    // Oldest first.
    const QList<Weak> &tokens() const { return m_tokens; }

    // Prunes dead entries in order, then adds the token unless it is there.
    void registerToken(QObject *token);
    bool hasLiveEntry() const;
    // Forgets every entry, live or not, as the stack is reset.
    void reset() { m_tokens.clear(); }

private:
    QList<Weak> m_tokens;
};

} // namespace quorell
