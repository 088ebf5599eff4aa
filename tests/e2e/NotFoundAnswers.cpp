/*
 * Counts the fake backend's 404 replies as they are signalled and turns the counts into readable
 * lines. The constructor's connection fills one map; both public queries hand a predicate to
 * described(), which walks that map, so they differ only in the entries they let through.
 */
#include "tests/e2e/NotFoundAnswers.h"

#include "tools/fakebackend/FakeBackend.h"

namespace quorell::e2e {

NotFoundAnswers::NotFoundAnswers(fake::FakeBackend &backend)
{
    QObject::connect(&backend, &fake::FakeBackend::replied, &m_context,
        [this](const QByteArray &method, const QByteArray &path, int status) {
            // An absent key starts at 0 in QMap's operator[], so the first 404 for a method and
            // path counts as 1.
            if (status == 404)
                ++m_counts[{method, path}];
        });
}

QStringList NotFoundAnswers::pathsAnsweredMoreThan(int times) const
{
    // The limit itself is not enough: with times at 3, a path answered 3 times is left out and one
    // answered 4 times is listed.
    return described([times](const QByteArray &, int answered) { return answered > times; });
}

QStringList NotFoundAnswers::pathsUnder(QByteArrayView pathPrefix) const
{
    return described([pathPrefix](const QByteArray &path, int) { return path.startsWith(pathPrefix); });
}

QStringList NotFoundAnswers::described(const std::function<bool(const QByteArray &path, int times)> &shown) const
{
    QStringList paths;
    for (auto answered = m_counts.cbegin(); answered != m_counts.cend(); ++answered) {
        const auto &[method, path] = answered.key();
        if (shown(path, answered.value())) {
            paths.append(QStringLiteral("%1 %2 answered 404 %3 times")
                             .arg(QString::fromUtf8(method), QString::fromUtf8(path))
                             .arg(answered.value()));
        }
    }
    return paths;
}

} // namespace quorell::e2e
