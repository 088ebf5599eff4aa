#include "app/MainWindow.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownText.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/design/ReadingWidth.h"
#include "ui/shell/DesktopLayout.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::e2e {
namespace {

// How the demo agent's reply begins.
const QString demoReplyOpening = QStringLiteral("This reply comes from the demo agent");

class WindowRoad : public testing::TestWithParam<QSize>
{};

// The one widget seen under that name (an object's name, a tooltip).
QPointer<QWidget> seenNamedOnce(const Person &person, const QString &name)
{
    const QList<QWidget *> seen = person.seenNamed(name);
    EXPECT_EQ(seen.size(), 1) << "widgets seen named " << name.toStdString();
    return seen.isEmpty() ? nullptr : seen.first();
}

// The colour of the picture attached, which nothing else in the app shows.
constexpr QRgb pictureColour = qRgb(0xc8, 0x32, 0x9b);

// The colour the window shows at a point of it.
QRgb colourSeenAt(const Person &person, QPoint at)
{
    return person.window().grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0);
}

// How many pixels of that colour the window shows inside the widget.
int pixelsOfColourSeen(const Person &person, const QWidget &widget, QRgb colour)
{
    const QImage seen = person.window().grab(person.seenRect(widget)).toImage();
    int count = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x)
            count += seen.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Chooses the file through the composer's Attach menu and the file dialog
// it opens, typing its path as a person would.
testing::AssertionResult attachThroughTheDialog(Person &person, const QString &path)
{
    if (auto chosen = person.choose(QStringLiteral("Attach"), QStringLiteral("Choose File…")); !chosen)
        return chosen;
    const QPointer<QWidget> nameLabel = person.waitToSee(QStringLiteral("File name:"));
    auto *label = qobject_cast<QLabel *>(nameLabel.data());
    if (!label || !label->buddy())
        return testing::AssertionFailure() << "no file name field in the dialog";
    if (auto clicked = person.click(label->buddy()); !clicked)
        return clicked;
    person.type(path);
    person.look(QStringLiteral("file-chosen"));
    person.press(Qt::Key_Return);
    return person.waitUntil([&] { return !nameLabel; }, QStringLiteral("the file dialog gone"));
}

// The remove button of the pending card of the file named so.
QPointer<QWidget> pendingRemoveButton(Person &person, const QString &fileName)
{
    QPointer<QWidget> remove;
    const auto seen = person.waitUntil(
        [&] {
            const QList<QWidget *> named = person.seenNamed(QStringLiteral("Remove ") + fileName);
            remove = named.isEmpty() ? nullptr : named.first();
            return remove && person.seesFully(*remove);
        },
        QStringLiteral("the pending card of ") + fileName);
    EXPECT_TRUE(seen);
    return remove;
}

// The words a text view breaks across two lines, as it lays them out now:
// a line that ends inside a word the next line goes on with.
QStringList wordsBrokenAcrossLines(const QTextEdit &text)
{
    QStringList broken;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const QString words = block.text();
        for (int i = 0; layout && i + 1 < layout->lineCount(); ++i) {
            const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
            if (end <= 0 || end >= words.size() || !words.at(end - 1).isLetterOrNumber()
                || !words.at(end).isLetterOrNumber())
                continue;
            const qsizetype start = words.lastIndexOf(u' ', end - 1) + 1;
            const qsizetype stop = words.indexOf(u' ', end);
            broken.append(words.mid(start, stop < 0 ? -1 : stop - start));
        }
    }
    return broken;
}

// The texts of the messages seen in the thread's timeline.
QList<const QTextEdit *> messageTextsSeen(const Person &person)
{
    QList<const QTextEdit *> texts;
    for (QWidget *seen : person.seenContaining(QString())) {
        const auto *text = qobject_cast<const QTextEdit *>(seen);
        if (text && Person::around(seen, QStringLiteral("ThreadTimeline")))
            texts.append(text);
    }
    return texts;
}

// Of the messages seen, the words broken across lines, each with the start
// of its message.
QStringList brokenWordsSeen(const Person &person)
{
    QStringList broken;
    for (const QTextEdit *text : messageTextsSeen(person)) {
        for (const QString &word : wordsBrokenAcrossLines(*text))
            broken.append(word + QStringLiteral(" in \"") + shownText(*text).left(30) + QStringLiteral("…\""));
    }
    return broken;
}

// How wide the thread's reading column is seen.
int seenReadingWidth(const Person &person)
{
    const QList<QWidget *> column = person.seenNamed(QStringLiteral("TimelineStack"));
    return column.size() == 1 ? person.seenRect(*column.first()).width() : 0;
}

// The desktop layout dragged down to its least width: a window that opens
// narrow shows the narrow layout instead.
class DesktopWindowRoad : public testing::TestWithParam<QSize>
{};

TEST_P(DesktopWindowRoad, AWindowDraggedSmallerStaysWholeAtTheDesktopLayoutsLeastWidth)
{
    AppUnderTest app(GetParam(), QStringLiteral("window-least-size"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    person.look(QStringLiteral("thread-open"));

    // Narrower still, the narrow layout takes over (the mobile road).
    person.resizeWindow(QSize(DesktopLayout::minimumWidth(), 360));
    ASSERT_TRUE(person.waitUntil([&] { return person.window().width() < GetParam().width(); },
        QStringLiteral("the window to narrow")));
    person.look(QStringLiteral("dragged-smaller"));
    EXPECT_EQ(person.window().width(), DesktopLayout::minimumWidth());

    // The sidebar and the thread stand side by side, each whole.
    const QPointer<QWidget> sidebar = seenNamedOnce(person, QStringLiteral("sidebar-column"));
    const QPointer<QWidget> thread = seenNamedOnce(person, QStringLiteral("ShellContentView"));
    ASSERT_TRUE(sidebar && thread);
    const QRect sidebarSeen = person.seenRect(*sidebar);
    const QRect threadSeen = person.seenRect(*thread);
    EXPECT_EQ(sidebarSeen.size(), sidebar->size()) << "the sidebar is cut";
    EXPECT_EQ(threadSeen.size(), thread->size()) << "the thread is cut";
    EXPECT_LE(sidebarSeen.right(), threadSeen.left()) << "the sidebar lies over the thread";
    const QPointer<QWidget> composer = seenNamedOnce(person, QStringLiteral("composer-card"));
    ASSERT_TRUE(composer);
    EXPECT_EQ(person.seenRect(*composer).size(), composer->size()) << "the composer is cut";
    EXPECT_TRUE(threadSeen.contains(person.seenRect(*composer))) << "the composer leaves the thread";

    // The composer's Send is seen whole and sends.
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    person.type(QStringLiteral("Still here at the least width"));
    const QPointer<QWidget> send = seenNamedOnce(person, QStringLiteral("Send"));
    ASSERT_TRUE(send);
    EXPECT_EQ(person.seenRect(*send).size(), send->size()) << "Send is cut";
    ASSERT_TRUE(person.click(send));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            const QWidget *lowest = person.lowestSeenContaining(QStringLiteral("Still here at the least width"));
            return lowest && lowest->accessibleName() != QStringLiteral("Message");
        },
        QStringLiteral("the message sent")));
    person.look(QStringLiteral("sent-at-least-width"));
}

// A file chosen through Attach waits in the strip above the composer as a
// card the person can take away again, and goes with the message it is
// sent with: the bubble shows it and the backend has it.
TEST_P(WindowRoad, AFileAttachedThroughTheDialogGoesWithTheMessage)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = QStringLiteral("offsite-plan.png");
    const QString path = folder.filePath(fileName);
    QImage drawn(48, 32, QImage::Format_RGB32);
    drawn.fill(pictureColour);
    ASSERT_TRUE(drawn.save(path, "PNG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    AppUnderTest app(GetParam(), QStringLiteral("window-attachment"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    // Attached, then taken away again.
    ASSERT_TRUE(attachThroughTheDialog(person, path));
    const QPointer<QWidget> remove = pendingRemoveButton(person, fileName);
    ASSERT_TRUE(remove);
    const QPointer<QWidget> card = Person::around(remove, QStringLiteral("AttachmentsListView"));
    const QPointer<QWidget> strip = Person::around(remove, QStringLiteral("PendingAttachmentsStrip"));
    ASSERT_TRUE(card && strip);
    person.look(QStringLiteral("attached"));
    const QList<QWidget *> named = person.seenContaining(fileName);
    EXPECT_TRUE(std::any_of(named.cbegin(), named.cend(), [&](const QWidget *w) {
        return w != remove && card->isAncestorOf(w);
    })) << "the card does not show the file's name";
    const QPointer<QWidget> field = person.waitToSee(QStringLiteral("Message"));
    ASSERT_TRUE(field);
    EXPECT_LE(person.seenRect(*strip).bottom(), person.seenRect(*field).top()) << "the strip is not above the field";
    EXPECT_TRUE(person.seenRect(*card).contains(person.seenRect(*remove)))
        << Person::describe(remove).toStdString() << " lies outside " << Person::describe(card).toStdString();
    EXPECT_EQ(person.seenRect(*remove).size(), remove->size()) << "the remove button is cut";
    EXPECT_GT(person.seenRect(*strip).height(), 0);
    // The strip draws only its cards: beside the button, within the card's
    // frame, the composer shows through as it does past the card.
    const QRect removeSeen = person.seenRect(*remove);
    EXPECT_EQ(QColor(colourSeenAt(person, {removeSeen.left() - 4, removeSeen.center().y()})).name(),
        QColor(colourSeenAt(person, {person.seenRect(*card).right() + 4, removeSeen.center().y()})).name());
    ASSERT_TRUE(person.click(remove));
    EXPECT_TRUE(person.waitUntil([&] { return !strip || !person.sees(*strip); }, QStringLiteral("the strip emptied")));
    person.look(QStringLiteral("attachment-removed"));

    // Attached again and sent.
    ASSERT_TRUE(attachThroughTheDialog(person, path));
    ASSERT_TRUE(pendingRemoveButton(person, fileName));
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    const QString text = QStringLiteral("Here is the offsite plan");
    person.type(text);
    person.look(QStringLiteral("attached-again"));
    const int repliesBefore = person.countShowing(demoReplyOpening);
    person.press(Qt::Key_Return);
    QPointer<QWidget> picture;
    const auto pictureInBubble = [&] {
        const QPointer<QWidget> said = person.lowestSeenContaining(text);
        const QWidget *bubble = said ? Person::around(said, QStringLiteral("RichMessageBubble")) : nullptr;
        picture = nullptr;
        for (QWidget *image : person.seenNamed(QStringLiteral("Image"))) {
            if (bubble && bubble->isAncestorOf(image))
                picture = image;
        }
        return picture && pixelsOfColourSeen(person, *picture, pictureColour) > 0;
    };
    ASSERT_TRUE(person.waitUntil(pictureInBubble, QStringLiteral("the picture in the sent message's bubble")));
    EXPECT_FALSE(strip && person.sees(*strip)) << "the strip still holds the sent file";
    person.look(QStringLiteral("sent-with-attachment"));

    // The backend took the file in and started the turn with it.
    const QList<fake::Request> uploads = app.backend().requests("POST", "/api/v1/chat/upload");
    ASSERT_EQ(uploads.size(), 2) << "one upload per attach";
    EXPECT_TRUE(uploads.last().body.contains(bytes)) << "the upload holds other bytes";
    EXPECT_TRUE(uploads.last().body.contains("filename=\"" + fileName.toUtf8() + '"'));
    // The bubble shows before the turn's start has reached the backend.
    QList<fake::Request> turns;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            turns = app.backend().requests("POST", "/api/v1/chat/turns");
            return !turns.isEmpty();
        },
        QStringLiteral("the turn started with the message")));
    const QJsonObject turn = turns.last().json().object();
    EXPECT_EQ(turn.value(QStringLiteral("message")).toString(), text);
    const QJsonArray ids = turn.value(QStringLiteral("file_attachment_ids")).toArray();
    ASSERT_EQ(ids.size(), 1) << "the removed file went too, or none";
    const QString id = ids.first().toString();
    EXPECT_FALSE(app.backend().requests("GET", "/api/v1/chat/file/" + id.toUtf8() + "/download").isEmpty())
        << "the bubble's picture did not come from the sent file";

    // Once the agent has answered, the message still shows its file.
    // Its reply in, the turn's end is over: nothing of it runs on when the
    // app ends.
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return !person.seesText(QStringLiteral("Stop")) && person.countShowing(demoReplyOpening) > repliesBefore;
        },
        QStringLiteral("the agent's turn over, its reply in"), kReplyDeadline));
    EXPECT_TRUE(person.waitUntil(pictureInBubble, QStringLiteral("the picture in the bubble after the turn")));
    person.look(QStringLiteral("answered-with-attachment"));
}

// Opening the inspector beside a thread leaves its timeline a readable
// width, in the default window and in one dragged to its least width.
TEST(WindowRoadInspector, OpensBesideATimelineThatKeepsItsReadingWidth)
{
    AppUnderTest app(MainWindow::defaultSize, QStringLiteral("window-inspector"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
    const QPointer<QWidget> plan = waitForThePlanLoaded(person);
    ASSERT_TRUE(plan);
    // The person scrolls back to the plan, again if a card that came late was
    // brought into view meanwhile.
    const auto backToThePlan = [&] { return scrollToThePlan(person, *plan) && !messageTextsSeen(person).isEmpty(); };
    ASSERT_TRUE(person.waitUntil(backToThePlan, QStringLiteral("the plan's end in view")));
    person.look(QStringLiteral("thread-open"));
    ASSERT_GE(seenReadingWidth(person), minimumReadingWidth(&person.window()));
    ASSERT_EQ(brokenWordsSeen(person), QStringList()) << "before the inspector opened";

    const auto inspectorOpen = [&](const QString &where) {
        SCOPED_TRACE(where.toStdString());
        const QPointer<QWidget> inspector = seenNamedOnce(person, QStringLiteral("DesktopInspector"));
        const QPointer<QWidget> thread = seenNamedOnce(person, QStringLiteral("ShellContentView"));
        ASSERT_TRUE(inspector && thread);
        EXPECT_EQ(person.seenRect(*inspector).size(), inspector->size()) << "the inspector is cut";
        EXPECT_FALSE(person.seenRect(*inspector).intersects(person.seenRect(*thread)))
            << "the inspector lies over the thread";
        // Once the timeline has flowed to the new width; the person brings
        // the plan back if a card that came late was brought into view.
        EXPECT_TRUE(person.waitUntil(backToThePlan, QStringLiteral("the plan in sight")));
        EXPECT_GE(seenReadingWidth(person), minimumReadingWidth(&person.window()));
        EXPECT_EQ(brokenWordsSeen(person), QStringList());
    };

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Show Details")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("DesktopInspector")).isEmpty(); },
        QStringLiteral("the inspector open")));
    person.look(QStringLiteral("inspector-open"));
    inspectorOpen(QStringLiteral("in the default window"));

    person.resizeWindow(QSize(DesktopLayout::minimumWidth(), MainWindow::defaultSize.height()));
    ASSERT_TRUE(person.waitUntil([&] { return person.window().width() == DesktopLayout::minimumWidth(); },
        QStringLiteral("the window at its least width")));
    person.look(QStringLiteral("inspector-open-least-width"));
    inspectorOpen(QStringLiteral("at the least width"));

    // Closing it gives the sidebar its room back.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Hide Details")));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            return person.seenNamed(QStringLiteral("DesktopInspector")).isEmpty()
                && !person.seenNamed(QStringLiteral("sidebar-column")).isEmpty();
        },
        QStringLiteral("the inspector closed and the sidebar back")));
    person.look(QStringLiteral("inspector-closed-least-width"));
    EXPECT_GE(seenReadingWidth(person), minimumReadingWidth(&person.window()));
    EXPECT_EQ(brokenWordsSeen(person), QStringList());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WindowRoad, roadWindowSizes(), windowSizeName);
INSTANTIATE_TEST_SUITE_P(WindowSizes, DesktopWindowRoad, desktopRoadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
