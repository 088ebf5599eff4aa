// The facts, content, file list states and lineage lines of the asset detail
// form, and the date of its facts.

#include "viewmodels/assets/AssetDetailSectionContent.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "tests/support/DefaultLocale.h"
#include "viewmodels/assets/AssetRelativeDate.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using Fact = AssetDetailFact;
using FactKind = AssetDetailFact::Kind;

// The dash expected where there is no date. The facts test and the absolute date test both compare
// against it.
const QString sectionNoDate = u"\u2014"_qs;

} // namespace

TEST(AssetDetailSectionContent, factsShowUpdatedAlwaysAndIdsOnlyWhenNotEmpty)
{
    const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case
    {
        const char *name;
        std::optional<QString> messageId;
        std::optional<QString> runId;
        std::optional<QString> threadId;
        bool canOpenThread;
        // Compared by position as well as by value, so each row also fixes the order: the date,
        // then the source message, then the run.
        QList<Fact> facts;
    };
    // The assets built below never get an update date, so this one fact, with the dash as its
    // value, opens the list in all the rows.
    const Fact updated{u"Updated"_qs, sectionNoDate, FactKind::plain};
    // The source message is a thread link only when there is a message id, a thread id and someone
    // to open the thread. The fourth and fifth rows each take away one of the last two, and the
    // same "m-1" is then shown as plain code.
    const Case cases[] = {
        {"nothing but the date", std::nullopt, std::nullopt, u"t1"_qs, true, {updated}},
        {"empty ids are absent ones", u""_qs, u""_qs, u"t1"_qs, true, {updated}},
        {"a message with its thread links", u"m-1"_qs, u"r-1"_qs, u"t1"_qs, true,
            {updated, {u"Source message"_qs, u"m-1"_qs, FactKind::threadLink}, {u"Run"_qs, u"r-1"_qs, FactKind::code}}},
        {"no one to open the thread", u"m-1"_qs, std::nullopt, u"t1"_qs, false,
            {updated, {u"Source message"_qs, u"m-1"_qs, FactKind::code}}},
        {"no thread to open", u"m-1"_qs, std::nullopt, std::nullopt, true,
            {updated, {u"Source message"_qs, u"m-1"_qs, FactKind::code}}},
        {"a run alone", std::nullopt, u"r-9"_qs, std::nullopt, true, {updated, {u"Run"_qs, u"r-9"_qs, FactKind::code}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Asset asset;
        asset.sourceMessageId = c.messageId;
        asset.sourceRunId = c.runId;
        asset.threadId = c.threadId;
        EXPECT_EQ(assetDetailFacts(asset, c.canOpenThread), c.facts);
    }
}

TEST(AssetDetailSectionContent, absoluteDateFollowsTheLocaleOrder)
{
    // Built in the machine's own time zone, so the expected text can say 14:02 wherever the test
    // runs, even if the formatting converts to local time.
    const QDateTime date(QDate(2026, 3, 5), QTime(14, 2), QTimeZone::systemTimeZone());
    {
        // The inner block ends this guard's life before the British one is built, so the two
        // default locales never overlap.
        const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(assetAbsoluteDateText(date), u"Mar 5, 14:02"_qs);
        EXPECT_EQ(assetAbsoluteDateText(std::nullopt), sectionNoDate);
    }
    const test::ScopedDefaultLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Only the order of day and month changes with the locale. The time stays on the 24-hour
    // clock, in the American text too.
    EXPECT_EQ(assetAbsoluteDateText(date), u"5 Mar, 14:02"_qs);
}

TEST(AssetDetailSectionContent, contentIsTheTrimmedDescriptionKeepingInnerLines)
{
    Asset asset;
    EXPECT_EQ(assetContentText(asset), std::nullopt);
    // A description of nothing but white space gives the same nullopt as a missing one, so a
    // caller can tell from the optional alone that there is no content.
    asset.description = u" \n\t\n "_qs;
    EXPECT_EQ(assetContentText(asset), std::nullopt);
    // Trimming works on the ends only: the leading newline and spaces go, while the three newlines
    // between "First" and "Last" stay.
    asset.description = u"\n  First\n\n\nLast  \n"_qs;
    EXPECT_EQ(assetContentText(asset), u"First\n\n\nLast"_qs);
}

TEST(AssetDetailSectionContent, filesStateTakesTheFirstRuleThatHolds)
{
    AssetFile file;
    file.id = u"f1"_qs;
    const QList<AssetFile> some{file};
    struct Case
    {
        bool isLoading;
        bool hasError;
        QList<AssetFile> files;
        AssetFilesState state;
    };
    // Rows with several conditions set fix the precedence: loading wins over an error and over
    // files already there, and an error wins over files. The first row sets all three and still
    // expects loading.
    const Case cases[] = {
        {true, true, some, AssetFilesState::loading},
        {true, false, {}, AssetFilesState::loading},
        {false, true, some, AssetFilesState::failed},
        {false, false, some, AssetFilesState::listed},
        {false, false, {}, AssetFilesState::empty},
    };
    for (const Case &c : cases)
        EXPECT_EQ(assetFilesState(c.isLoading, c.hasError, c.files), c.state);

    // The text for an empty list depends on the asset type, since a link has no stored files to
    // wait for.
    EXPECT_EQ(assetFilesEmptyText(AssetType{u"external_link"_qs}), u"A link; nothing is stored."_qs);
    EXPECT_EQ(assetFilesEmptyText(AssetType{u"image"_qs}), u"No files."_qs);
    file.fileName = u"hero.png"_qs;
    EXPECT_EQ(assetFilePreviewName(file), u"Preview hero.png"_qs);
}

TEST(AssetDetailSectionContent, relationLineNamesTheKindThenTheTitle)
{
    struct Case
    {
        AssetRelationKind kind;
        std::optional<QString> title;
        QString line;
    };
    // A missing title becomes "another asset", but an empty one is used as it is, which leaves
    // "Handoff for " with its trailing space. This differs from the ids in the facts, where empty
    // counts as absent.
    const Case cases[] = {
        {AssetRelationKind::derivedFrom, u"Moodboard"_qs, u"Derived from Moodboard"_qs},
        {AssetRelationKind::variantOf, std::nullopt, u"Variant of another asset"_qs},
        {AssetRelationKind::handoffFor, u""_qs, u"Handoff for "_qs},
        {AssetRelationKind::unknown, u"Sketch"_qs, u"Related to Sketch"_qs},
    };
    for (const Case &c : cases) {
        AssetRelation relation;
        relation.setRelation(c.kind);
        relation.relatedTitle = c.title;
        EXPECT_EQ(assetRelationLine(relation), c.line);
    }
}
