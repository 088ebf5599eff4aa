#pragma once

#include "tests/e2e/checks/ScreenCheck.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::e2e {

// What the backend answered the app during a road, read at each look: a
// failure the road did not mean to cause, and a path asked again and again
// after it was not found.
class BackendAnswers final : public QObject
{
public:
    explicit BackendAnswers(fake::FakeBackend &backend);
    // Hears backend too: the one started in place of the first.
    void follow(fake::FakeBackend &backend);

    // A failure the road causes on purpose, for the reason given: the
    // method, the path as a route writes it ("/api/v1/turns/{id}/state") and
    // the status.
    void expect(QByteArray method, QByteArray pathPattern, int status, QString reason);

    // What came in since the last look.
    Findings sinceLastLook();

    // A path may be asked this often after its first 404.
    static constexpr int asksAfterNotFound = 3;

private:
    struct Answer
    {
        QByteArray method;
        QByteArray path;
        int status = 0;
    };
    struct Expected
    {
        QByteArray method;
        QList<QByteArray> segments;
        int status = 0;
        QString reason;
    };
    bool isExpected(const Answer &answer) const;

    QList<Answer> m_answers;
    qsizetype m_read = 0;
    QList<Expected> m_expected;
    QHash<QByteArray, int> m_askedSinceGone;
    QSet<QByteArray> m_toldPolled;
};

} // namespace quorell::e2e
