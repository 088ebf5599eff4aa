// Which contents address a pasted repository address names, and which
// download addresses a listing may send the import to.

#include "services/skills/SkillRepositorySource.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

// The listing, the pasted addresses and the downloads each have a host of their own, so using one
// in place of another shows up in the result.
SkillRepositorySource exampleSkillSource()
{
    return SkillRepositorySource{
        .apiBaseURL = QUrl(u"https://api.example"_s),
        .repositoryWebHost = u"code.example"_s,
        .downloadHosts = {u"raw.example"_s},
    };
}

TEST(SkillRepositorySource, aPastedAddressNamesTheContentsOfItsFolder)
{
    // A folder is taken only from the tree/<branch>/<folder> form, and the branch is sent as ref
    // only along with a folder: O/R/tree/B and the blob form both give the root without a ref.
    // Characters such as ? and # count as part of the path and are escaped. Empty or ".."
    // segments, a missing repository and a foreign host give no address, and the web host is
    // matched by exact case.
    const struct
    {
        QString pasted;
        QString contents; // empty: no address
    } cases[] = {
        {u"https://code.example/O/R/tree/B/F1/F2/"_s, u"https://api.example/repos/O/R/contents/F1/F2?ref=B"_s},
        {u"O/R"_s, u"https://api.example/repos/O/R/contents/"_s},
        {u"code.example/O/R"_s, u"https://api.example/repos/O/R/contents/"_s},
        {u"  https://code.example/O/R\n"_s, u"https://api.example/repos/O/R/contents/"_s},
        {u"https://code.example/O/R/tree/B"_s, u"https://api.example/repos/O/R/contents/"_s},
        {u"O/R/blob/main/F"_s, u"https://api.example/repos/O/R/contents/"_s},
        {u"O/R/tree/a+b&c=d/F"_s, u"https://api.example/repos/O/R/contents/F?ref=a%2Bb%26c%3Dd"_s},
        {u"O/R/tree/B/a b/ü?x#y"_s, u"https://api.example/repos/O/R/contents/a%20b/%C3%BC%3Fx%23y?ref=B"_s},
        {u"O/R?tab=1"_s, u"https://api.example/repos/O/R%3Ftab%3D1/contents/"_s},
        {u"O"_s, {}},
        {u"https://code.example/O"_s, {}},
        {QString(), {}},
        {u"O/.."_s, {}},
        {u"O/R/tree/B/F/../../../../user"_s, {}},
        {u"O/R/tree/B/F//G"_s, {}},
        {u"https://other.example/O/R"_s, {}},
        {u"HTTPS://CODE.EXAMPLE/O/R"_s, {}},
    };
    const SkillRepositorySource source = exampleSkillSource();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        const std::optional<QUrl> contents = source.contentsAPIURL(c.pasted);
        // The fully encoded form keeps escapes visible, so a%2Bb cannot pass for a+b.
        EXPECT_EQ(contents ? contents->toString(QUrl::FullyEncoded) : QString(), c.contents);
    }
}

TEST(SkillRepositorySource, downloadsGoOnlyToTheAPIOriginOrHttpsOnTheNamedHosts)
{
    SkillRepositorySource source = exampleSkillSource();
    // An http origin with a port of its own shows that scheme, host and port must all match: port
    // 8124 is refused, and so is https on 8123.
    source.apiBaseURL = QUrl(u"http://127.0.0.1:8123"_s);
    // A download host needs https on the default port, written out as 443 or left off. Its name is
    // compared without regard to case but as a whole, so a longer name that merely begins with
    // raw.example is refused.
    const struct
    {
        QString url;
        bool allowed;
    } cases[] = {
        {u"http://127.0.0.1:8123/o/r/main/SKILL.md"_s, true},
        {u"https://raw.example/o/r/main/SKILL.md"_s, true},
        {u"https://raw.example:443/o/r/main/SKILL.md"_s, true},
        {u"https://RAW.example/o/r/main/SKILL.md"_s, true},
        {u"http://127.0.0.1:8124/o/r/main/SKILL.md"_s, false},
        {u"https://127.0.0.1:8123/o/r/main/SKILL.md"_s, false},
        {u"http://raw.example/o/r/main/SKILL.md"_s, false},
        {u"https://raw.example:8443/o/r/main/SKILL.md"_s, false},
        {u"https://raw.example.evil.example/SKILL.md"_s, false},
        {u"https://other.example/SKILL.md"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"/relative/SKILL.md"_s, false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(source.allowsDownload(QUrl(c.url, QUrl::StrictMode)), c.allowed);
    }
    // Uses the ready-made source instead of the example one, so its own host list is what gets
    // checked.
    EXPECT_TRUE(SkillRepositorySource::github().allowsDownload(
        QUrl(u"https://raw.githubusercontent.com/o/r/main/skills/pdf/SKILL.md"_s)));
}

} // namespace
