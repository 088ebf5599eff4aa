/*
 * Runs the live thread search against a fake backend and checks both directions: the JSON body
 * that is posted and the hits or the error that come back. The search function is made from the
 * API client and returns a task, which the tests run to its end.
 */
#include "viewmodels/threadsearch/LiveThreadSearch.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class LiveThreadSearchTest : public test::APIClientFixture
{
protected:
    QList<ThreadSearchResult> searchFor(const QString &text, std::optional<QString> wyrleId)
    {
        // Archived threads are always included here, which is why the expected body has
        // include_archived set to true.
        return test::runTask(liveThreadSearch(*client)(text, std::move(wyrleId), true, {}));
    }
};

TEST_F(LiveThreadSearchTest, PostsTheTypedTextForTheWyrleAndReadsTheHits)
{
    backend.on("POST", "/api/v1/threads/search")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("results"),
            QJsonArray{QJsonObject{{QStringLiteral("thread_id"), QStringLiteral("t1")},
                           {QStringLiteral("excerpt"), QStringLiteral("the new plan")}},
                QJsonObject{{QStringLiteral("thread_id"), QStringLiteral("t2")}}}}}));

    // The quotes and the double blank would be lost if the text were normalised or split into
    // terms before sending.
    const QString typed = QStringLiteral("\"new  plan\" draft");
    const QList<ThreadSearchResult> hits = searchFor(typed, QStringLiteral("w/1"));

    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].threadId, QStringLiteral("t1"));
    EXPECT_EQ(hits[0].excerpt, QStringLiteral("the new plan"));
    // A hit without the excerpt key reads as no excerpt, not as an empty one.
    EXPECT_EQ(hits[1].excerpt, std::nullopt);
    const fake::Request &request = sent();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/threads/search");
    EXPECT_EQ(request.json().object(),
        (QJsonObject{{QStringLiteral("query"), typed}, {QStringLiteral("wyrle_id"), QStringLiteral("w/1")},
            {QStringLiteral("include_archived"), true}}))
        << "the text as typed; the account is not sent";
}

TEST_F(LiveThreadSearchTest, NoWyrleAnswersNothingWithoutARequest)
{
    EXPECT_TRUE(searchFor(QStringLiteral("plan"), std::nullopt).isEmpty());
    // An empty result alone could also come from a backend without hits; the empty request list
    // shows that nothing was sent.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(LiveThreadSearchTest, FailuresPassThrough)
{
    backend.on("POST", "/api/v1/threads/search")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503));
    // Calls the search directly, since apiErrorOf takes the task itself and searchFor would
    // already have run it.
    const std::optional<APIError> error =
        test::apiErrorOf(liveThreadSearch(*client)(QStringLiteral("plan"), QStringLiteral("w1"), true, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->httpStatus(), 503);
}

} // namespace
} // namespace quorell
