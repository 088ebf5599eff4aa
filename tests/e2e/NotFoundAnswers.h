#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <utility>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::e2e {

// The backend's 404 answers from the moment this is made, by method and
// path: an app that asks again and again for what is not there shows up as
// a path answered 404 many times.
class NotFoundAnswers
{
public:
    explicit NotFoundAnswers(fake::FakeBackend &backend);
    NotFoundAnswers(const NotFoundAnswers &) = delete;
    NotFoundAnswers &operator=(const NotFoundAnswers &) = delete;

    // "GET /api/v1/… answered 404 5 times" for each path answered 404 more
    // than `times` times, in the order of the methods and paths.
    QStringList pathsAnsweredMoreThan(int times) const;
    // The same for each path under pathPrefix answered 404 at all.
    QStringList pathsUnder(QByteArrayView pathPrefix) const;

private:
    QStringList described(const std::function<bool(const QByteArray &path, int times)> &shown) const;

    // Ends the recording with this object.
    QObject m_context;
    // By method, then path.
    QMap<std::pair<QByteArray, QByteArray>, int> m_counts;
};

} // namespace quorell::e2e
