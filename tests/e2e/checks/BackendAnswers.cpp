/*
 * Gathers each reply a followed backend signals into one list and judges the new ones when asked.
 * Replies arrive through a signal connection and are only stored; sinceLastLook walks on from
 * where it last stopped, so a reply is judged once. Counts of repeated asks outlive a look, which
 * lets polling spread over several looks add up.
 */
#include "tests/e2e/checks/BackendAnswers.h"

#include "tools/fakebackend/FakeBackend.h"

namespace quorell::e2e {

BackendAnswers::BackendAnswers(fake::FakeBackend &backend)
{
    follow(backend);
}

void BackendAnswers::follow(fake::FakeBackend &backend)
{
    // Earlier connections stay, so replies of all followed backends share one list and one count
    // per path. With this as context, the connection ends when either object is destroyed.
    connect(&backend, &fake::FakeBackend::replied, this,
        [this](const QByteArray &method, const QByteArray &path, int status) {
            m_answers.append({method, path, status});
        });
}

void BackendAnswers::expect(QByteArray method, QByteArray pathPattern, int status, QString reason)
{
    m_expected.append({std::move(method), pathPattern.split('/'), status, std::move(reason)});
}

bool BackendAnswers::isExpected(const Answer &answer) const
{
    const QList<QByteArray> segments = answer.path.split('/');
    return std::any_of(m_expected.cbegin(), m_expected.cend(), [&](const Expected &expected) {
        if (expected.method != answer.method || expected.status != answer.status
            || expected.segments.size() != segments.size())
            return false;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const QByteArray &wanted = expected.segments.at(i);
            // "/turns/{id}/state" splits into "", "turns", "{id}" and "state", so it fits
            // "/turns/7/state" but not "/turns/7", which has fewer segments.
            const bool any = wanted.startsWith('{') && wanted.endsWith('}');
            if (!any && wanted != segments.at(i))
                return false;
        }
        return true;
    });
}

Findings BackendAnswers::sinceLastLook()
{
    Findings found;
    for (; m_read < m_answers.size(); ++m_read) {
        const Answer &answer = m_answers.at(m_read);
        if (const auto gone = m_askedSinceGone.find(answer.path); gone != m_askedSinceGone.end()) {
            // The first 404 stores 0, the next three asks bring it to 3, and the fourth makes 4
            // and is told. A path once told stays in m_toldPolled, so it is not told again.
            if (++*gone > asksAfterNotFound && !m_toldPolled.contains(answer.path)) {
                m_toldPolled.insert(answer.path);
                found.append({ScreenCheck::pollingGone,
                    QStringLiteral("%1 %2 was asked %3 more times after it was not found")
                        .arg(QString::fromLatin1(answer.method), QString::fromLatin1(answer.path))
                        .arg(*gone)});
            }
            // Found again: it exists now, and asking for it is no polling.
            if (answer.status < 400)
                m_askedSinceGone.erase(gone);
        } else if (answer.status == 404 && !isExpected(answer)) {
            // A 404 the road expects is an answer of its own (a draft that
            // none wrote), asked for again on each visit.
            m_askedSinceGone.insert(answer.path, 0);
        }
        if (answer.status >= 400 && !isExpected(answer))
            found.append({ScreenCheck::failedRequests,
                QStringLiteral("the backend answered %1 %2 with %3")
                    .arg(QString::fromLatin1(answer.method), QString::fromLatin1(answer.path))
                    .arg(answer.status)});
    }
    return found;
}

} // namespace quorell::e2e
