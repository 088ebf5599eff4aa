/*
 * Drives the composer's text editor through key, paste, drop and focus events and compares what it
 * reports with what the field holds. The fixture puts the editor above a second field in an active
 * window and logs owner callbacks into one ordered list and text edits into another, so a test can
 * check both sequence and silence. Voice holds run on a fake clock that the tests move by hand.
 * Tests vary a full set of inputs and hand it back to the editor to see how a missing callback
 * changes its behaviour.
 */
#include "ui/composer/GrowingTextEditor.h"

#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/SavedGrab.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Sees the keys the editor leaves to its parents.
class GrowingTextEditorKeyWatch final : public QObject
{
public:
    // Installed on the window, so it sees a key press only after the inner widgets ignored it and
    // Qt passed it up the parent chain. Returning false lets the window handle the event as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.append(static_cast<QKeyEvent *>(event)->key());
        return false;
    }

    QList<int> keys;
};

// Encodes a small 5×5 picture in the given format. The size is what the paste test compares after
// decoding, to show that a converted image is still the same size.
QByteArray growingTextEditorImage(const char *format)
{
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The editor in an active window above a second field, every callback
// written down in order.
class GrowingTextEditorTest : public ::testing::Test
{
protected:
    // The order matters. The inputs are set before the window is shown, focus is given only once
    // the window is active, and the call log is cleared last so that the focus report from this
    // setup does not appear in a test's expected calls.
    GrowingTextEditorTest()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(8, 8, 8, 8);
        editor = new GrowingTextEditor(clock, &window);
        other = new QLineEdit(&window);
        layout->addWidget(editor);
        layout->addWidget(other);
        layout->addStretch(1);
        window.resize(360, 240);
        window.installEventFilter(&parentKeys);
        QObject::connect(editor, &GrowingTextEditor::textEdited, [this](const QString &text) { edits.append(text); });
        editor->setInputs(allInputs());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        view().setFocus();
        calls.clear();
    }

    // The active window and the clipboard belong to the whole application, so both are reset here
    // to keep one test's state from reaching the next.
    ~GrowingTextEditorTest() override
    {
        QApplication::setActiveWindow(nullptr);
        QGuiApplication::clipboard()->clear();
    }

    // Returns a fresh set with all callbacks filled in and logging. Tests change one field of the
    // copy and pass it to setInputs, so anything they leave alone keeps logging.
    GrowingTextEditor::Inputs allInputs()
    {
        // The inner lambda keeps only the pointer, which stays valid because the callers pass
        // string literals.
        const auto note = [this](const char *what) {
            return [this, what] { calls.append(QString::fromLatin1(what)); };
        };
        return {.isDisabled = false,
            .autoFocus = false,
            .actions = {.onSend = note("send"),
                .onVoiceHoldStart = note("voiceStart"),
                .onVoiceHoldStop = note("voiceStop"),
                .onVoiceHoldCancel = note("voiceCancel"),
                .onEscape = note("escape"),
                .onFocusChange = [this](bool focused) { calls.append(focused ? u"focus"_s : u"blur"_s); },
                .onAttachImages =
                    [this](const PastedImages &images) {
                        attachedFiles.append(images.files);
                        attachedImageFiles.append(images.imageFiles);
                        attachedPng.append(images.pngImages);
                        calls.append(QStringLiteral("attach"));
                    }}};
    }

    // Finds the inner text view by its object name, so the editor must keep the name "composer"
    // for these tests to reach it.
    QTextEdit &view() { return *editor->findChild<QTextEdit *>(QStringLiteral("composer")); }

    // Sends one half of a key stroke, which a hold needs: keyClick would press and release at once
    // and cannot mark a repeat. The space is given as the event's text because a text view inserts
    // that text, not the key code.
    void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        const QString text = code == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent event(type, code, modifiers, text, autoRepeat);
        QApplication::sendEvent(&view(), &event);
    }

    // As X11 repeats a held key: a release and a press, both marked.
    void repeatSpace()
    {
        key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
        key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
    }

    // Lets a hold last without real waiting: the clock moves first, and the event loop then runs
    // so that work which has become due can take effect before the checks.
    void hold(std::chrono::milliseconds time)
    {
        clock.advance(time);
        test::pumpEvents();
    }

    // The file is closed when out goes out of scope, so its content is fully written by the time
    // the caller uses the URL.
    QUrl file(const QString &name, const QByteArray &content)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return QUrl::fromLocalFile(out.fileName());
    }

    // Members are destroyed in reverse order, so clock and parentKeys stay above window: the
    // window deletes the editor, which was given the clock, and has parentKeys as its event
    // filter.
    test::FakeClock clock;
    QTemporaryDir folder;
    GrowingTextEditorKeyWatch parentKeys;
    QWidget window;
    GrowingTextEditor *editor = nullptr;
    QLineEdit *other = nullptr;
    QStringList calls;
    QStringList edits;
    QList<QUrl> attachedFiles;
    QList<QUrl> attachedImageFiles;
    QList<QByteArray> attachedPng;
};

TEST_F(GrowingTextEditorTest, TypingReportsEachEditAndTheOwnersTextComesBackSilently)
{
    EXPECT_EQ(view().accessibleName(), QStringLiteral("Message"));
    QTest::keyClicks(&view(), QStringLiteral("hi"));
    // Each report carries the whole text after the edit, not just the typed character.
    EXPECT_EQ(edits, (QStringList{u"h"_s, u"hi"_s}));

    editor->setText(QStringLiteral("hi there"));
    EXPECT_EQ(editor->text(), QStringLiteral("hi there"));
    EXPECT_EQ(edits.size(), 2) << "the owner's text is not echoed";
    EXPECT_EQ(view().textCursor().position(), 8) << "a caret at the end stays at the end";

    // A no-break space and line breaks survive the round trip.
    const QString draft = QStringLiteral("a\u00a0b\n\nc");
    editor->setText(draft);
    EXPECT_EQ(editor->text(), draft);
    QTest::keyClick(&view(), Qt::Key_Backspace);
    EXPECT_EQ(edits.last(), QStringLiteral("a\u00a0b\n\n"));

    // The owner's "\r\n" is the text the view already shows: nothing moves.
    QTextCursor caret = view().textCursor();
    // Position 2 lies inside the text, so a rewrite of the document would show up as a moved
    // caret. The edit count stays at three: two typed letters and the Backspace.
    caret.setPosition(2);
    view().setTextCursor(caret);
    editor->setText(QStringLiteral("a\u00a0b\r\n\r\n"));
    EXPECT_EQ(view().textCursor().position(), 2);
    EXPECT_EQ(edits.size(), 3);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
}

TEST_F(GrowingTextEditorTest, ReturnSendsAndShiftReturnBreaksTheLine)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool sends;
    };
    // Shift alone decides between a line break and sending; Alt, Control and the keypad flag do
    // not stop Return from sending.
    for (const auto &[code, modifiers, sends] : std::initializer_list<Case>{
             {Qt::Key_Return, Qt::NoModifier, true},
             {Qt::Key_Enter, Qt::KeypadModifier, true},
             {Qt::Key_Return, Qt::AltModifier, true},
             {Qt::Key_Return, Qt::ControlModifier, true},
             {Qt::Key_Return, Qt::ShiftModifier, false},
             {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, false},
         }) {
        // Undoes the line break a Shift case leaves behind. The caret follows to the end, which is
        // what makes the expected break come after "ab" and not inside it.
        editor->setText(QStringLiteral("ab"));
        calls.clear();
        QTest::keyClick(&view(), code, modifiers);
        EXPECT_EQ(calls, sends ? QStringList{u"send"_s} : QStringList{}) << code << " " << modifiers;
        EXPECT_EQ(editor->text(), sends ? u"ab"_s : u"ab\n"_s) << code << " " << modifiers;
        EXPECT_TRUE(view().hasFocus());
    }

    // Sending leaves the caret in the field even when the owner moved it.
    GrowingTextEditor::Inputs inputs = allInputs();
    inputs.actions.onSend = [this] {
        other->setFocus();
        calls.append(QStringLiteral("send"));
    };
    editor->setInputs(inputs);
    calls.clear();
    QTest::keyClick(&view(), Qt::Key_Return);
    // The callback moves the focus before it logs, so blur comes ahead of send. The closing focus
    // shows that the editor takes the keyboard back after the callback has returned.
    EXPECT_EQ(calls, (QStringList{u"blur"_s, u"send"_s, u"focus"_s}));
    EXPECT_TRUE(view().hasFocus());

    // Without a send action Return is an ordinary line break.
    inputs.actions.onSend = nullptr;
    editor->setInputs(inputs);
    editor->setText(QStringLiteral("ab"));
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_EQ(editor->text(), QStringLiteral("ab\n"));
}

// A keyboard user leaves the field with Tab as with Shift+Tab; neither types.
TEST_F(GrowingTextEditorTest, TabAndShiftTabMoveTheFocusOnAndTypeNothing)
{
    editor->setText(QStringLiteral("ab"));
    // A plain QTextEdit inserts a tab character here, so this pins that the editor gives Tab up
    // for moving the focus. The next stop is the second field because it was created after the
    // editor.
    QTest::keyClick(&view(), Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(view().hasFocus());
    QTest::keyClick(&view(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(view().hasFocus());
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_TRUE(edits.isEmpty()) << edits.join(u',').toStdString();
}

TEST_F(GrowingTextEditorTest, EscapeGoesToTheOwnerOrElseToTheParents)
{
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(calls, QStringList{u"escape"_s});
    // With a callback set the key is consumed, so the window must not see it. Without one the
    // reverse holds: the log stays at a single escape and the key reaches the parents.
    EXPECT_TRUE(parentKeys.keys.isEmpty());

    GrowingTextEditor::Inputs inputs = allInputs();
    inputs.actions.onEscape = nullptr;
    editor->setInputs(inputs);
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(calls, QStringList{u"escape"_s});
    EXPECT_EQ(parentKeys.keys, QList<int>{Qt::Key_Escape}) << "a dialog around it may close";
}

TEST_F(GrowingTextEditorTest, AShortSpaceTypesOnReleaseAndALongOneRecords)
{
    key(QEvent::KeyPress, Qt::Key_Space);
    // One millisecond short of the 300 that start a recording. Until the release it is undecided
    // whether the Space is a character or a hold, so nothing is typed yet.
    hold(299ms);
    EXPECT_EQ(editor->text(), QString());
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(editor->text(), QStringLiteral(" ")) << "exactly one space, on release";
    EXPECT_EQ(edits, QStringList{u" "_s});
    hold(1s);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();

    // A field of whitespace counts as empty; X11's repeats type nothing.
    key(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier);
    hold(100ms);
    repeatSpace();
    // 100 and 200 make exactly 300, so the repeat in between neither restarted the count nor ended
    // the hold, although it includes a release marked as automatic.
    hold(200ms);
    EXPECT_EQ(calls, QStringList{u"voiceStart"_s});
    repeatSpace();
    repeatSpace();
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(calls, (QStringList{u"voiceStart"_s, u"voiceStop"_s}));
    EXPECT_EQ(editor->text(), QStringLiteral(" "));

    // Released again: an ordinary key-up.
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(GrowingTextEditorTest, EscapeEndsAHoldWithoutAWordOrCancelsTheRecording)
{
    key(QEvent::KeyPress, Qt::Key_Space);
    // Before the recording starts Escape only drops the pending hold. It is not passed on as an
    // escape call, and the later release types no space.
    QTest::keyClick(&view(), Qt::Key_Escape);
    hold(1s);
    // The key is still physically down, so its repeats must not begin a new hold. Only after the
    // real release below does the next press count again.
    repeatSpace();
    hold(1s);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
    EXPECT_EQ(editor->text(), QString()) << "nothing typed, no hold from the repeats";

    key(QEvent::KeyPress, Qt::Key_Space);
    hold(300ms);
    // Once the 300 ms have passed, the same key cancels the recording. The release that follows
    // adds neither a stop nor a space.
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(calls, (QStringList{u"voiceStart"_s, u"voiceCancel"_s}));
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(editor->text(), QString());
}

TEST_F(GrowingTextEditorTest, OtherKeysDuringAHoldWorkAndTheHoldGoesOn)
{
    key(QEvent::KeyPress, Qt::Key_Space);
    QTest::keyClick(&view(), Qt::Key_A);
    repeatSpace();
    EXPECT_EQ(editor->text(), QStringLiteral("a ")) << "with text in the field the repeats type";
    // The letter, the repeat and Return all act at once while the first Space is still pending.
    // The hold then completes although the field now has text, because the field had to be empty
    // only when the key went down.
    QTest::keyClick(&view(), Qt::Key_Return);
    hold(300ms);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(calls, (QStringList{u"send"_s, u"voiceStart"_s, u"voiceStop"_s}));

    // Focus changes end no recording; Space presses during it are swallowed.
    editor->setText(QString());
    key(QEvent::KeyPress, Qt::Key_Space);
    hold(300ms);
    other->setFocus();
    view().setFocus();
    // A second press without the repeat mark is ignored while recording, and the one release ends
    // it, giving a single voiceStop and no typed space.
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyRelease, Qt::Key_Space);
    // Skips the three calls of the first half of the test.
    EXPECT_EQ(calls.mid(3), (QStringList{u"voiceStart"_s, u"blur"_s, u"focus"_s, u"voiceStop"_s}));
    EXPECT_EQ(editor->text(), QString());
}

TEST_F(GrowingTextEditorTest, SpaceTypesWhenNoHoldMayStart)
{
    struct Case
    {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        bool withVoice;
        QString text;
    };
    for (const auto &[what, modifiers, withVoice, text] : std::initializer_list<Case>{
             {"Option held", Qt::AltModifier, true, QString()},
             {"Control held", Qt::ControlModifier, true, QString()},
             {"text in the field", Qt::NoModifier, true, u"hi"_s},
             {"no voice callbacks", Qt::NoModifier, false, QString()},
         }) {
        GrowingTextEditor::Inputs inputs = allInputs();
        // Removing the stop callback alone is enough to turn holds off, even though start and
        // cancel are still set; a recording could otherwise begin with no way to report its end.
        if (!withVoice)
            inputs.actions.onVoiceHoldStop = nullptr;
        editor->setInputs(inputs);
        editor->setText(text);
        calls.clear();
        key(QEvent::KeyPress, Qt::Key_Space, modifiers);
        hold(1s);
        key(QEvent::KeyRelease, Qt::Key_Space, modifiers);
        EXPECT_TRUE(calls.isEmpty()) << what;
        // With Alt or Control the test checks only that no voice call is made, not what the field
        // then holds.
        if (modifiers == Qt::NoModifier) {
            EXPECT_EQ(editor->text(), text + u' ') << what;
        }
    }
}

TEST_F(GrowingTextEditorTest, TheFieldGrowsALineAtATimeThenScrolls)
{
    const QFontMetricsF metrics(view().font());
    // The expected height is the font's height rounded up plus 14, but at least 30. A font height
    // of 15.5 gives 16 + 14 = 30, and one of 18.2 gives 19 + 14 = 33.
    const int oneLine = std::max(30, 14 + int(std::ceil(metrics.height())));
    EXPECT_EQ(editor->height(), oneLine);
    // The window's 360 less the layout's margin of 8 on both sides.
    EXPECT_EQ(editor->width(), 344);
    editor->setText(QStringLiteral("Hello"));
    EXPECT_EQ(editor->height(), oneLine);
    const QRect start = view().cursorRect(QTextCursor(view().document()));
    EXPECT_EQ(start.top(), 7) << "the owner's text keeps the insets";
    EXPECT_NEAR(start.left(), 4, 1);
    test::grabAndSave(window, QStringLiteral("GrowingTextEditorOneLine"));

    QTest::keyClick(&view(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&view(), QStringLiteral("second line"));
    const int twoLines = editor->height();
    // The growth is checked as a range because font metrics are fractional while widget heights
    // are whole pixels.
    EXPECT_GE(twoLines - oneLine, int(metrics.height()));
    EXPECT_LE(twoLines - oneLine, int(std::ceil(metrics.lineSpacing())) + 1);
    EXPECT_FALSE(view().verticalScrollBar()->isVisible());

    // A long line wraps at the field's width and grows it too.
    editor->setText(QStringLiteral("word ").repeated(20).trimmed());
    EXPECT_GT(editor->height(), oneLine);

    QStringList lines;
    for (int line = 1; line <= 12; ++line)
        lines.append(QStringLiteral("Line %1").arg(line));
    // Twelve lines need more than the limit, so the height stops at 140 and the scroll bar takes
    // over. Clearing the text further down must undo both.
    editor->setText(lines.join(u'\n'));
    test::pumpEvents();
    EXPECT_EQ(editor->height(), 140);
    EXPECT_TRUE(view().verticalScrollBar()->isVisible());
    EXPECT_GT(view().verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(view().viewport()->rect().contains(view().cursorRect())) << "the caret at the end is in view";
    test::grabAndSave(window, QStringLiteral("GrowingTextEditorScrolling"));

    editor->setText(QString());
    test::pumpEvents();
    EXPECT_EQ(editor->height(), oneLine);
    EXPECT_FALSE(view().verticalScrollBar()->isVisible());
}

TEST_F(GrowingTextEditorTest, PastedImagesGoToTheOwnerAndTextPastesAsText)
{
    const QUrl png = file(QStringLiteral("shot.png"), growingTextEditorImage("PNG"));
    const QUrl tiff = file(QStringLiteral("scan.tif"), growingTextEditorImage("TIFF"));
    // The clipboard takes ownership of the data, so each paste gets a newly allocated object that
    // the test neither deletes nor uses again.
    const auto paste = [this](QMimeData *data) {
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    };

    auto *files = new QMimeData;
    files->setUrls({png, tiff});
    paste(files);
    // Files copied together arrive in one call, split by format: the PNG is passed on as a file to
    // attach, the TIFF as an image file.
    EXPECT_EQ(attachedFiles, QList<QUrl>{png});
    EXPECT_EQ(attachedImageFiles, QList<QUrl>{tiff}) << "left for the upload to re-encode";
    EXPECT_TRUE(attachedPng.isEmpty());

    auto *screenshot = new QMimeData;
    screenshot->setData(QStringLiteral("image/tiff"), growingTextEditorImage("TIFF"));
    paste(screenshot);
    // Image data without a file behind it is converted: TIFF bytes go in, and decoding them
    // explicitly as PNG gives back the 5×5 picture.
    ASSERT_EQ(attachedPng.size(), 1);
    EXPECT_EQ(QImage::fromData(attachedPng[0], "PNG").size(), QSize(5, 5));
    EXPECT_EQ(calls, (QStringList{u"attach"_s, u"attach"_s}));
    EXPECT_TRUE(edits.isEmpty()) << "no text pasted with the images";

    auto *textAndImage = new QMimeData;
    textAndImage->setText(QStringLiteral("copied words"));
    textAndImage->setData(QStringLiteral("image/png"), growingTextEditorImage("PNG"));
    paste(textAndImage);
    // When the clipboard has both text and an image, the text wins and no further attach call is
    // made.
    EXPECT_EQ(editor->text(), QStringLiteral("copied words"));
    EXPECT_EQ(calls.size(), 2);

    // Without the owner's callback images are no paste at all.
    GrowingTextEditor::Inputs inputs = allInputs();
    inputs.actions.onAttachImages = nullptr;
    editor->setInputs(inputs);
    auto *imageOnly = new QMimeData;
    imageOnly->setData(QStringLiteral("image/png"), growingTextEditorImage("PNG"));
    paste(imageOnly);
    // The clipboard still holds only the image at this point, so the view must also say that there
    // is nothing it can paste.
    EXPECT_FALSE(view().canPaste());
    EXPECT_EQ(editor->text(), QStringLiteral("copied words"));
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(GrowingTextEditorTest, DroppedImageFilesGoToTheOwner)
{
    const QUrl png = file(QStringLiteral("drop.png"), growingTextEditorImage("PNG"));
    QMimeData data;
    data.setUrls({png});
    // Plays a whole drag on the viewport, the part of a scrolling view that receives drops. A drag
    // refused at the move step ends without a drop, as a real one would. The events do not own the
    // data, so the same object serves both drops.
    const auto drop = [this, &data] {
        QWidget *target = view().viewport();
        const QPointF at(20, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    };
    EXPECT_TRUE(drop());
    EXPECT_EQ(attachedFiles, QList<QUrl>{png});
    EXPECT_EQ(editor->text(), QString());

    GrowingTextEditor::Inputs inputs = allInputs();
    inputs.actions.onAttachImages = nullptr;
    editor->setInputs(inputs);
    // Without the callback the drop is still accepted but handled as text, so the attached count
    // stays at one.
    EXPECT_TRUE(drop());
    EXPECT_EQ(attachedFiles.size(), 1);
    EXPECT_TRUE(editor->text().endsWith(QStringLiteral("drop.png"))) << "a plain text view's drop: the path";
}

TEST_F(GrowingTextEditorTest, FocusChangesAreReportedButNotAWindowsDeactivation)
{
    other->setFocus();
    view().setFocus();
    EXPECT_EQ(calls, (QStringList{u"blur"_s, u"focus"_s}));
    // Qt sends the view focus events for this as well, so the editor has to tell a window change
    // from a real move of the focus. The click below is a real move and is reported.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(calls.size(), 2) << calls.join(u',').toStdString();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(calls.last(), QStringLiteral("blur"));
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(GrowingTextEditorTest, ADisabledFieldTakesNoKeysAndNoFocus)
{
    editor->setText(QStringLiteral("kept"));
    GrowingTextEditor::Inputs inputs = allInputs();
    inputs.isDisabled = true;
    editor->setInputs(inputs);
    // Disabling a focused field takes the keyboard away, and the owner hears of it as an ordinary
    // blur. The focus and key attempts that follow add nothing.
    EXPECT_EQ(calls, QStringList{u"blur"_s});
    EXPECT_FALSE(view().hasFocus());
    view().setFocus();
    QTest::keyClicks(&view(), QStringLiteral("x"));
    QTest::keyClick(&view(), Qt::Key_Return);
    EXPECT_EQ(editor->text(), QStringLiteral("kept"));
    EXPECT_EQ(calls, QStringList{u"blur"_s});
    // Assistive technology must see the field as disabled too, not merely find that it ignores
    // keys.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&view());
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().disabled);
    test::grabAndSave(window, QStringLiteral("GrowingTextEditorDisabled"));

    inputs.isDisabled = false;
    editor->setInputs(inputs);
    test::pumpEvents();
    EXPECT_FALSE(view().hasFocus()) << "enabling takes no focus by itself";
    // These keys are sent straight to the view, so they type even though it has no focus.
    QTest::keyClicks(&view(), QStringLiteral("!"));
    EXPECT_EQ(editor->text(), QStringLiteral("kept!"));
}

TEST_F(GrowingTextEditorTest, AutoFocusWaitsUntilEnabledAndHappensOnce)
{
    other->setFocus();
    GrowingTextEditor::Inputs inputs = allInputs();
    inputs.autoFocus = true;
    // Both flags are set together: the wish for focus has to outlast the disabled state instead of
    // being used up by it.
    inputs.isDisabled = true;
    editor->setInputs(inputs);
    test::pumpEvents();
    EXPECT_TRUE(other->hasFocus());

    inputs.isDisabled = false;
    editor->setInputs(inputs);
    // The focus comes through the event loop, not inside setInputs, hence the check before and
    // after pumping events.
    EXPECT_TRUE(other->hasFocus()) << "never inline";
    test::pumpEvents();
    EXPECT_TRUE(view().hasFocus());

    other->setFocus();
    // The flag is still set here, and the editor is hidden and shown again, yet neither may
    // trigger a second grab of the focus.
    editor->setInputs(inputs);
    editor->hide();
    editor->show();
    test::pumpEvents();
    EXPECT_TRUE(other->hasFocus()) << "once for the editor's life";
}

// Builds its own window because the fixture has already shown its window before a test can ask for
// focus. The inputs are set and events run while the editor is still hidden, so the request must
// wait for the first show. The line edit is created first, which makes it the earlier stop in the
// focus chain, so the editor has to win the focus by its own request.
TEST(GrowingTextEditor, AutoFocusOnFirstShow)
{
    test::FakeClock clock;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *editor = new GrowingTextEditor(clock, &window);
    layout->addWidget(field);
    layout->addWidget(editor);
    editor->setInputs({.isDisabled = false, .autoFocus = true});
    test::pumpEvents();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    test::pumpEvents();
    EXPECT_TRUE(editor->findChild<QTextEdit *>(QStringLiteral("composer"))->hasFocus());
    QApplication::setActiveWindow(nullptr);
}

} // namespace
} // namespace quorell
