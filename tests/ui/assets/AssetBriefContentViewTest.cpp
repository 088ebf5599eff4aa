// A structured brief drawn as its two columns: which blocks show for which
// fields, the numbering and rules of the criteria, the token swatches and the
// source tiles.

#include "ui/assets/AssetBriefContentView.h"

#include "models/assets/AssetFile.h"
#include "models/assets/ImplementationBrief.h"
#include "services/assets/thumbnails/AssetThumbnailGenerator.h"
#include "services/assets/thumbnails/AssetThumbnailStore.h"
#include "tests/support/Async.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "tests/ui/SavedGrab.h"
#include "ui/assets/AssetDetailRow.h"
#include "ui/assets/AssetSectionLabel.h"
#include "ui/assets/AssetThumbnail.h"
#include "ui/cards/AssetCardViews.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Tiles of a brief have no asset, so nothing is ever drawn or listed.
class BriefContentNoGenerator final : public AssetThumbnailGenerator
{
public:
    QCoro::Task<std::optional<QImage>> thumbnail(QString, int, CancellationToken) override { co_return std::nullopt; }
};

// show() puts a brief into a fresh host window, and the tests then read the result back from the
// widget tree by object name, by label text or by pixels of a grab. The thumbnail store behind the
// tiles is a real one, fed with stubs that list and download nothing.
class AssetBriefContentViewTest : public ::testing::Test
{
protected:
    // The returned view belongs to the current host, so the reference is good only until the next
    // show().
    AssetBriefContentView &show(const ImplementationBrief &brief, int width = 900)
    {
        // Assigning a new host destroys the previous one with its view, which lets a test call
        // show() in a loop without finding widgets of an earlier brief.
        host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(24, 24, 24, 24);
        auto *view = new AssetBriefContentView(brief, views, host.get());
        layout->addWidget(view);
        // The stretch takes up the spare height, so the view sits at the top instead of being
        // spread over the window.
        layout->addStretch(1);
        host->resize(width, 600);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        pumpEvents();
        return *view;
    }

    // The search covers the whole tree below host and the result is dereferenced at once, so
    // show() must have run and the name must be that of an existing widget.
    QWidget &column(const char *name) { return *host->findChild<QWidget *>(QString::fromLatin1(name)); }

    // Returns label texts in object-tree order, which need not be the order on screen. Callers
    // compare whole lists, so the order in which the view creates its labels matters to them.
    static QStringList shownTexts(QWidget &within)
    {
        QStringList texts;
        for (QLabel *label : within.findChildren<QLabel *>()) {
            // Headings are read apart, in the case they are drawn in.
            if (label->isVisibleTo(within.window()) && !label->text().isEmpty()
                && !qobject_cast<AssetSectionLabel *>(label))
                texts.append(label->text());
        }
        return texts;
    }

    // Unlike shownTexts this does not filter by visibility, so a section label that exists but is
    // hidden would still be listed. Upper-casing makes the expectations independent of the case
    // the label stores.
    static QStringList headings(QWidget &within)
    {
        QStringList texts;
        for (AssetSectionLabel *label : within.findChildren<AssetSectionLabel *>())
            texts.append(label->text().toUpper());
        return texts;
    }

    // Members are built in this order and destroyed in reverse. The cache folder and generator
    // must exist before the store that is given them, and host comes last so that its widgets go
    // before the store and the theme.
    AppTheme theme{ColorScheme::light};
    QTemporaryDir cache;
    BriefContentNoGenerator generator;
    // The stubs answer at once with an empty file list and an empty path, and report enough space
    // for any size, so no tile waits on a service or a disk check.
    AssetThumbnailStore store{AssetThumbnailStore::Dependencies{
        .listFiles = [](QString, CancellationToken) -> QCoro::Task<QList<AssetFile>> { co_return {}; },
        .downloadFile = [](QString, QString, CancellationToken) -> QCoro::Task<QString> { co_return {}; },
        .hasTemporarySpace = [](qint64) { return true; },
        .generator = generator,
        .assetFilesFolder = cache.filePath(QStringLiteral("files")),
        .cacheFolder = cache.path(),
    }};
    // Starts from the plain set of card views and replaces only the thumbnail maker, so that the
    // tiles are real AssetThumbnail widgets whose inputs and width can be inspected. The inner
    // lambda captures the fixture to reach store.
    AssetCardViews views = [this] {
        AssetCardViews made = test::plainAssetCardViews();
        made.thumbnail = [this](const AssetType &type, bool isLocked, std::optional<int> width,
                             std::optional<int> height, const std::optional<Asset> &asset, QWidget *parent) {
            return new AssetThumbnail(store, {type, isLocked, width, height, asset}, parent);
        };
        return made;
    }();
    std::unique_ptr<QWidget> host;
};

// Sets every block the first test looks for, plus a few awkward values: a source with no type and
// an overlong title, a three-digit hex token, and interaction notes that must not appear.
ImplementationBrief fullBrief()
{
    ImplementationBrief brief;
    brief.summary = u"Rebuild the checkout summary card."_qs;
    brief.sourceAssets = {BriefSourceAsset{u"s1"_qs, std::nullopt, u"Checkout mockup"_qs,
                              AssetType{u"design_mockup"_qs}},
        BriefSourceAsset{u"s2"_qs, std::nullopt,
            u"A source asset whose title runs far longer than two lines can hold"_qs, std::nullopt}};
    // The escapes are box-drawing characters for the branches. The last name is long enough to run
    // past the column, which gives the tree something to scroll sideways.
    brief.componentTree =
        u"CheckoutSummary\n\u251c\u2500\u2500 LineItems\n\u2514\u2500\u2500 PayButtonWithAVeryLongNameThatRunsPastTheColumn"_qs;
    brief.acceptanceCriteria = {u"Totals update at once."_qs, u"The pay button stays visible."_qs,
        u"Every control is reachable by keyboard."_qs};
    brief.target = BriefTarget{u"Web"_qs, u"React"_qs, u"shop/storefront"_qs, u"src/checkout/"_qs};
    brief.designTokens = {BriefDesignToken{u"t1"_qs, u"color.accent"_qs, u"#8A4526"_qs},
        BriefDesignToken{u"t2"_qs, u"radius.card"_qs, u"#abc"_qs}};
    brief.layoutNotes = u"Two columns."_qs;
    brief.responsiveNotes = u"Stacks when narrow."_qs;
    brief.constraints = u"No new dependencies."_qs;
    brief.accessibilityNotes = u"Announce the new total."_qs;
    brief.interactionNotes = u"Never shown."_qs;
    return brief;
}

} // namespace

TEST_F(AssetBriefContentViewTest, aFullBriefFillsBothColumnsInOrder)
{
    show(fullBrief());
    EXPECT_EQ(headings(column("asset-brief-main")),
        (QStringList{u"SOURCE ASSETS"_qs, u"COMPONENT TREE"_qs, u"ACCEPTANCE CRITERIA"_qs}));
    EXPECT_TRUE(test::unnamedScrollStopsIn(*host).isEmpty()) << "the component tree is named where Tab scrolls it";
    EXPECT_EQ(headings(column("asset-brief-side")),
        (QStringList{u"TARGET"_qs, u"DESIGN TOKENS"_qs, u"LAYOUT AND RESPONSIVE"_qs, u"CONSTRAINTS"_qs,
            u"ACCESSIBILITY"_qs}));
    EXPECT_EQ(column("asset-brief-side").width(), AssetBriefContentView::sideColumnWidth);
    const QStringList side = shownTexts(column("asset-brief-side"));
    // Layout and responsive notes share one block and one label: "Two columns." and "Stacks when
    // narrow." are joined with a space.
    EXPECT_TRUE(side.contains(u"Two columns. Stacks when narrow."_qs)) << side.join(u'|').toStdString();
    // The interaction notes and the token values are never shown.
    const QStringList all = shownTexts(*host);
    EXPECT_FALSE(all.contains(u"Never shown."_qs));
    EXPECT_FALSE(all.contains(u"#8A4526"_qs));

    QList<AssetDetailRow *> target = column("asset-brief-side").findChildren<AssetDetailRow *>();
    // Four target fields give three rows, because platform and framework are joined as "Web,
    // React" in the first. The count is asserted since the next lines index up to 2.
    ASSERT_EQ(target.size(), 3);
    EXPECT_EQ(target[0]->value(), u"Web, React"_qs);
    EXPECT_EQ(target[2]->label(), u"Path hint"_qs);

    // Untyped sources are drawn as images; titles stop after two lines.
    const QList<AssetThumbnail *> tiles = host->findChildren<AssetThumbnail *>();
    ASSERT_EQ(tiles.size(), 2);
    // The second source was given no type, so its tile must fall back to "image"; the first one
    // has a type of its own.
    EXPECT_EQ(tiles[1]->inputs().type.rawValue, u"image"_qs);
    EXPECT_EQ(tiles[1]->width(), 96);
    for (QLabel *label : column("asset-brief-main").findChildren<QLabel *>()) {
        // The label is found by its accessible name, because its text has a line break put into it
        // and may be cut short. One newline means exactly two lines.
        if (label->accessibleName().startsWith(u"A source asset"_qs))
            EXPECT_EQ(label->text().count(u'\n'), 1) << label->text().toStdString();
    }
    saveGrab(*host, u"asset-brief-content"_qs);
}

TEST_F(AssetBriefContentViewTest, criteriaAreNumberedWithRulesOnlyBetweenThem)
{
    // One criterion needs no rule, three need two, and ten need nine. Ten also checks that the
    // number is padded to two digits, giving "01" but plain "10".
    for (const int count : {1, 3, 10}) {
        SCOPED_TRACE(count);
        ImplementationBrief brief;
        for (int i = 0; i < count; ++i)
            brief.acceptanceCriteria.append(u"Criterion "_qs + QString::number(i + 1));
        show(brief);
        const QStringList texts = shownTexts(column("asset-brief-main"));
        EXPECT_TRUE(texts.contains(u"01"_qs));
        // contains() on a string list matches whole entries, so the text "Criterion 10" does not
        // count as the number "10".
        EXPECT_EQ(texts.contains(u"10"_qs), count == 10);
        const QList<QWidget *> rules = host->findChildren<QWidget *>(u"asset-brief-criterion-rule"_qs);
        EXPECT_EQ(rules.size(), count - 1);
        // Each rule spans the full column, not just the width of the text beside the number.
        for (QWidget *rule : rules)
            EXPECT_EQ(rule->width(), column("asset-brief-main").width());
    }
}

TEST_F(AssetBriefContentViewTest, swatchesTakeOnlyAFullHexValue)
{
    ImplementationBrief brief;
    // Only "#8A4526", a hash with six digits, earns its own colour. The short form, the form
    // without a hash and the missing value all fall back to the border colour. QColor itself can
    // parse "#abc", so t2 shows the view's rule to be stricter than QColor's.
    brief.designTokens = {BriefDesignToken{u"t1"_qs, u"error"_qs, u"#8A4526"_qs},
        BriefDesignToken{u"t2"_qs, u"short"_qs, u"#abc"_qs}, BriefDesignToken{u"t3"_qs, u"bare"_qs, u"8A4526"_qs},
        BriefDesignToken{u"t4"_qs, u"none"_qs, std::nullopt}};
    show(brief);
    // A brief with tokens alone leaves the main column without any text.
    EXPECT_TRUE(shownTexts(column("asset-brief-main")).isEmpty());
    const QImage image = host->grab().toImage();
    const QColor border = theme.color(StoneColor::border);
    for (const auto &[id, expected] : {std::pair{u"t1"_qs, QColor(0x8A, 0x45, 0x26)}, std::pair{u"t2"_qs, border},
             std::pair{u"t3"_qs, border}, std::pair{u"t4"_qs, border}}) {
        QWidget *row = host->findChild<QWidget *>(u"asset-brief-token-"_qs + id);
        ASSERT_NE(row, nullptr);
        // The swatch has to stay the first child widget of its row; one created before it would be
        // measured in its place.
        QWidget *swatch = row->findChildren<QWidget *>().first();
        // The grab covers the whole host, so the swatch's centre is translated from its own
        // coordinates into the host's before the pixel is read.
        const QPoint centre = swatch->mapTo(host.get(), swatch->rect().center());
        EXPECT_TRUE(nearColor(image.pixelColor(centre), expected, 6)) << id.toStdString();
    }
    EXPECT_EQ(host->findChild<QWidget *>(u"asset-brief-token-t1"_qs)->accessibleName(), u"Token error"_qs);
    saveGrab(*host, u"asset-brief-tokens"_qs);
}

TEST_F(AssetBriefContentViewTest, blocksShowOnlyForWhatIsFilled)
{
    // Each case fills an otherwise empty brief and lists exactly what both columns may then show,
    // so an extra label fails the comparison just as a missing one does.
    struct Case
    {
        const char *name;
        std::function<void(ImplementationBrief &)> fill;
        QStringList main;
        QStringList sideHeadings;
        QStringList side;
    };
    const Case cases[] = {
        {"summary only", [](ImplementationBrief &b) { b.summary = u"Only this."_qs; }, {u"Only this."_qs}, {}, {}},
        {"interaction notes only", [](ImplementationBrief &b) { b.interactionNotes = u"Hidden."_qs; }, {}, {}, {}},
        {"an empty target keeps its heading",
            [](ImplementationBrief &b) {
                // The target is present although all its parts are empty or null. The heading
                // depends on the target being there, the rows on their values, so TARGET stands
                // alone.
                b.target = BriefTarget{u""_qs, std::nullopt, u""_qs, std::nullopt};
            },
            {}, {u"TARGET"_qs}, {}},
        {"framework alone",
            [](ImplementationBrief &b) {
                // With no platform, the framework takes the "Platform" row by itself: the value is
                // "Qt", without the comma that joins "Web, React".
                b.target = BriefTarget{std::nullopt, u"Qt"_qs, std::nullopt, std::nullopt};
            },
            {}, {u"TARGET"_qs}, {u"Platform"_qs, u"Qt"_qs}},
        {"responsive notes alone", [](ImplementationBrief &b) { b.responsiveNotes = u"Stacks."_qs; }, {},
            {u"LAYOUT AND RESPONSIVE"_qs}, {u"Stacks."_qs}},
        {"empty texts are nothing",
            [](ImplementationBrief &b) {
                // An empty string is treated like an unset field, so none of these four leaves a
                // heading or a blank label behind.
                b.summary = u""_qs;
                b.componentTree = u""_qs;
                b.constraints = u""_qs;
                b.accessibilityNotes = u""_qs;
            },
            {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImplementationBrief brief;
        c.fill(brief);
        show(brief);
        EXPECT_EQ(shownTexts(column("asset-brief-main")), c.main);
        // The summary is the only main-column content in these cases, and it is drawn without a
        // heading.
        EXPECT_TRUE(headings(column("asset-brief-main")).isEmpty());
        EXPECT_EQ(headings(column("asset-brief-side")), c.sideHeadings);
        EXPECT_EQ(shownTexts(column("asset-brief-side")), c.side);
        // The side column keeps its fixed width even when nothing is in it, so the main column
        // does not widen for a sparse brief.
        EXPECT_EQ(column("asset-brief-side").width(), AssetBriefContentView::sideColumnWidth);
    }
}
