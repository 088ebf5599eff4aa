/*
 * Runs threadLinkIds over a table of message texts and compares the thread ids it returns, order
 * included. The cases cover where a link ends, which links are refused, how repeats collapse and
 * the cap of three ids. It needs no widgets or event loop, since the function maps a text straight
 * to a list.
 */
#include "ui/message/ThreadLinkIds.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Five different ids, two more than the limit, so the cap can be told apart from a text that
// simply runs out of links.
const QString kThreadLinkA = u"0f8fad5b-d9cb-469f-a165-70867728950e"_qs;
const QString kThreadLinkB = u"7c9e6679-7425-40de-944b-e07fc1f90ae7"_qs;
const QString kThreadLinkC = u"9b2e1f4a-1d2c-4e5f-8a9b-0c1d2e3f4a5b"_qs;
const QString kThreadLinkD = u"11111111-2222-4333-8444-555555555555"_qs;
const QString kThreadLinkE = u"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"_qs;

QString threadLink(const QString &id)
{
    return u"quorell://threads/"_qs + id;
}

TEST(ThreadLinkIds, FindsUpToThreeDistinctThreadsInOrderOfFirstMention)
{
    struct Case
    {
        // Streamed into the failure message, as the loop would otherwise not tell which row
        // failed.
        const char *name;
        QString text;
        QStringList expected;
    };
    const QList<Case> cases{
        {"a sentence's full stop is not part of the link", u"See "_qs + threadLink(kThreadLinkA) + u"."_qs,
            {kThreadLinkA}},
        {"closing marks end the link",
            u"("_qs + threadLink(kThreadLinkA) + u") ["_qs + threadLink(kThreadLinkB) + u"] <"_qs
                + threadLink(kThreadLinkC) + u">"_qs,
            {kThreadLinkA, kThreadLinkB, kThreadLinkC}},
        {"quotes and emphasis marks",
            u"\""_qs + threadLink(kThreadLinkA) + u"\" and **"_qs + threadLink(kThreadLinkB) + u"** and `"_qs
                + threadLink(kThreadLinkC) + u"`"_qs,
            {kThreadLinkA, kThreadLinkB, kThreadLinkC}},
        {"the same thread twice, once in capitals, gives one id at its first place",
            threadLink(kThreadLinkB) + u" "_qs + threadLink(kThreadLinkA) + u" "_qs
                + threadLink(kThreadLinkB.toUpper()),
            {kThreadLinkB, kThreadLinkA}},
        {"five threads give the first three",
            QStringList{threadLink(kThreadLinkA), threadLink(kThreadLinkB), threadLink(kThreadLinkC),
                threadLink(kThreadLinkD), threadLink(kThreadLinkE)}
                .join(u' '),
            {kThreadLinkA, kThreadLinkB, kThreadLinkC}},
        {"not a UUID, another target, another scheme, another case of the scheme",
            u"quorell://threads/not-a-uuid quorell://tasks/"_qs + kThreadLinkA + u" https://threads/"_qs + kThreadLinkA
                + u" QUORELL://threads/"_qs + kThreadLinkA,
            {}},
        {"a wyrle query is dropped", threadLink(kThreadLinkA) + u"?wyrle_id="_qs + kThreadLinkB, {kThreadLinkA}},
        {"a prefix with nothing after it", u"quorell://threads/ and quorell://threads/)"_qs, {}},
        {"no links", u"nothing here"_qs, {}},
    };
    // EXPECT lets the remaining rows run after a failure.
    for (const Case &c : cases)
        EXPECT_EQ(threadLinkIds(c.text), c.expected) << c.name;
}

} // namespace
} // namespace quorell
