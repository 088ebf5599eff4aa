/*
 * Exercises a host that builds its content through a factory and replaces it when the typography
 * of its manager changes. The content takes its fonts once, while it is being built, so a new
 * typography reaches it only through a rebuild; the tests count those builds and read the
 * heading's font. Other tests look up the typography from widgets around a host: inside it, in
 * sheets, beside it, and in an unrelated window.
 */
#include "ui/design/TypographyKeyedHost.h"

#include "tests/support/FakeUserDefaults.h"
#include "ui/design/TypographyManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quorell {
namespace {

class TypographyKeyedHostTest : public ::testing::Test
{
protected:
    // A heading and a button that picks the reading serif, as a picker would;
    // set in the host's typography, the one it is made in.
    QWidget *makeContent(QWidget *parent)
    {
        // Counts builds over the whole fixture; a test with two hosts adds to the same counter
        // from both.
        ++builds;
        auto *content = new QWidget(parent);
        auto *layout = new QVBoxLayout(content);
        auto *heading = new QLabel(QStringLiteral("Heading"), content);
        heading->setObjectName(QStringLiteral("heading"));
        // Resolved from the content's place below its parent and not updated afterwards, so a
        // stale font here means that the host failed to rebuild.
        heading->setFont(appHeadline(content));
        layout->addWidget(heading);
        auto *pick = new QPushButton(QStringLiteral("Reading serif"), content);
        pick->setObjectName(QStringLiteral("pick"));
        pick->setFont(appBody(content));
        // The handler runs while the button is still delivering its click, yet the change makes
        // the host replace the content that holds this button.
        QObject::connect(pick, &QPushButton::clicked, pick,
            [this] { typography.setVariant(TypographyVariant::readingSerif); });
        layout->addWidget(pick);
        return content;
    }

    QFont headingFont(const TypographyKeyedHost &host) const
    {
        return host.content()->findChild<QLabel *>(QStringLiteral("heading"))->font();
    }

    // The manager uses these defaults, and hosts are locals of the tests, so hosts go first, then
    // the manager, then the defaults.
    test::FakeUserDefaults defaults;
    TypographyManager typography{defaults, QString()};
    int builds = 0;
};

TEST_F(TypographyKeyedHostTest, rebuildsItsContentOnEveryChangeOfTheKey)
{
    TypographyKeyedHost host(typography, [this](QWidget *parent) { return makeContent(parent); });
    // The first build happens on construction; later counts include it.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(headingFont(host), appHeadline(&host));

    typography.setVariant(TypographyVariant::classicSans);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(headingFont(host).families().first(), QStringLiteral("HelveticaNeue-Bold"));

    // The family is part of the key whichever the variant.
    typography.setCustomFontFamily(QStringLiteral("Fira Sans"));
    // Classic sans does not draw with the custom family, yet setting one still rebuilds.
    EXPECT_EQ(builds, 3);
    // Trimmed, the family equals the one held, and the variant is also the same, so neither call
    // changes the key.
    typography.setCustomFontFamily(QStringLiteral(" Fira Sans "));
    typography.setVariant(TypographyVariant::classicSans);
    EXPECT_EQ(builds, 3);
    typography.setVariant(TypographyVariant::custom);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(headingFont(host).families(), QStringList({QStringLiteral("Fira Sans")}));
}

TEST_F(TypographyKeyedHostTest, aSelectionOfFamilyAndVariantTogetherRebuildsOnce)
{
    TypographyKeyedHost host(typography, [this](QWidget *parent) { return makeContent(parent); });
    QList<TypographySelection> seen;
    QObject::connect(&typography, &TypographyManager::changed, [&] { seen.append(typography.selection()); });
    const TypographySelection fira{TypographyVariant::custom, QStringLiteral("Fira Sans")};
    typography.setSelection(fira);
    // One build on construction and one for the selection. Both signals find the same final
    // selection, so the second brings no new key to build for.
    EXPECT_EQ(builds, 2);
    // Each of the two changes is told with both already held.
    EXPECT_EQ(seen, (QList<TypographySelection>{fira, fira}));
    EXPECT_EQ(defaults.string(TypographyManager::customFamilyKey), QStringLiteral("Fira Sans"));
    EXPECT_EQ(defaults.string(TypographyManager::variantKey), QStringLiteral("custom"));
    typography.setSelection(fira);
    EXPECT_EQ(builds, 2);
}

TEST_F(TypographyKeyedHostTest, aChangeFromInsideTheContentReplacesItSafely)
{
    TypographyKeyedHost host(typography, [this](QWidget *parent) { return makeContent(parent); });
    host.setFixedSize(240, 100);
    host.show();
    // Becomes null by itself once the widget is deleted, which lets the end of the old content be
    // observed without touching freed memory.
    const QPointer<QWidget> first = host.content();
    QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("pick")), Qt::LeftButton);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(host.content(), first.data());
    // Qt does not show a child added to a visible parent by itself, so the host has to show the
    // replacement.
    EXPECT_TRUE(host.content()->isVisible());
    EXPECT_EQ(headingFont(host).families().first(), QStringLiteral("Georgia-Bold"));
    // The old content is deleted later, since its button is still on the call stack during the
    // click. No event loop runs here, so the pending deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    const QDir grabs(QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs"));
    grabs.mkpath(QStringLiteral("."));
    EXPECT_TRUE(host.grab().save(grabs.filePath(QStringLiteral("TypographyKeyedHostReadingSerif.png"))));
}

// Two roots each keep a manager; what their hosts hold, and a sheet opened
// from it, follows that manager alone.
TEST_F(TypographyKeyedHostTest, twoHostsOverTwoManagersSetTheirContentEachInItsOwn)
{
    test::FakeUserDefaults otherDefaults;
    TypographyManager other(otherDefaults, QString());
    // Changed before its host exists, so the host must take up the manager's present state and not
    // wait for a signal.
    other.setVariant(TypographyVariant::classicSans);
    TypographyKeyedHost first(typography, [this](QWidget *parent) { return makeContent(parent); });
    TypographyKeyedHost second(other, [this](QWidget *parent) { return makeContent(parent); });
    EXPECT_EQ(typographyOf(first.content()), TypographySelection());
    EXPECT_EQ(typographyOf(second.content()), (TypographySelection{TypographyVariant::classicSans, std::nullopt}));
    EXPECT_EQ(headingFont(first),
        typographyFont(TypographyVariant::system, TextStyle::headline, std::nullopt, FontWeight::semibold));
    EXPECT_EQ(headingFont(second).families().first(), QStringLiteral("HelveticaNeue-Bold"));

    typography.setVariant(TypographyVariant::readingSerif);
    EXPECT_EQ(headingFont(first).families().first(), QStringLiteral("Georgia-Bold"));
    EXPECT_EQ(headingFont(second).families().first(), QStringLiteral("HelveticaNeue-Bold"));

    // A sheet is a window of its own but keeps its parent, so the lookup has to go on past the
    // window's edge to reach the second host.
    QWidget sheet(second.content(), Qt::Sheet);
    EXPECT_EQ(appBody(&sheet), appBody(second.content()));
    EXPECT_NE(appBody(&sheet), appBody(first.content()));
}

// A sheet opened on a window, beside the host the window holds rather than
// in it, and the window's own chrome read that host; a widget in no window
// with a host does not.
TEST_F(TypographyKeyedHostTest, aSheetOnTheWindowReadsTheHostTheWindowHolds)
{
    // Moves the selection away from the default; otherwise the widget without a host would match
    // it and the last check would fail.
    typography.setVariant(TypographyVariant::readingSerif);
    QWidget window;
    auto *host = new TypographyKeyedHost(
        typography, [this](QWidget *parent) { return makeContent(parent); }, &window);
    auto *chrome = new QWidget(&window);
    // Its parent is the window, so the host is not among its ancestors. Declared after the window,
    // it is destroyed first and leaves its parent's children; otherwise the window would try to
    // delete an object on the stack.
    QWidget sheet(&window, Qt::Sheet);
    auto *field = new QLabel(&sheet);
    EXPECT_EQ(typographyOf(chrome), host->selection());
    EXPECT_EQ(typographyOf(field), host->selection());
    EXPECT_EQ(appBody(field), appBody(host->content()));

    QWidget elsewhere;
    QWidget nested(&elsewhere);
    EXPECT_NE(typographyOf(&nested), host->selection());
}

} // namespace
} // namespace quorell
