/*
 * Drives the wyrle settings page through its widgets and checks what it sends, shows and draws.
 * Most tests build the page over the fixture's scripted operations, then type or click. The saves,
 * uploads and deletions that result are logged in one string list, `sent`. The operations are
 * coroutines and the popups open later, so results are awaited by running the event loop until a
 * condition holds. Flags and photo bytes are read when an operation runs, so a test may set them
 * after the page is up but before the click that needs them.
 */
#include "ui/wyrlesettings/WyrleSettingsView.h"

#include "base/notify/NotificationBus.h"
#include "tests/support/Async.h"
#include "tests/support/EncodedImage.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/settings/SettingsForm.h"
#include "ui/wyrlesettings/ImageCropView.h"
#include "ui/wyrlesettings/WyrleSettingsIconView.h"

#include <QtCore/QJsonDocument>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::u8;

// The page over operations that answer at once, a photo prompt the test
// answers, and the app's own palette.
class WyrleSettingsViewTest : public ::testing::Test
{
protected:
    // The page goes first, then the loop runs, so work it left behind can finish while the clock,
    // the bus and the lists its callbacks write to still exist.
    void TearDown() override
    {
        view.reset();
        test::pumpEvents();
    }

    // Overwrites any `choosePhoto` a test passes in; the other inputs go through unchanged. The
    // prompt answers inside the call with a fixed path, and no such file is needed, because
    // `readPhoto` ignores the path and returns `photoFile`.
    WyrleSettingsView &showView(Wyrle wyrle, WyrleSettingsViewInputs inputs = {})
    {
        inputs.choosePhoto = [this](QWidget &, std::function<void(const QString &)> chosen) {
            promptsShown += 1;
            chosen(u8("/photos/garden.png"));
        };
        view = std::make_unique<WyrleSettingsView>(dependencies, std::move(wyrle), std::move(inputs));
        view->resize(640, 760);
        view->show();
        test::pumpEvents();
        return *view;
    }

    // Null when the page has no descendant of that type and name. One test relies on this to show
    // that the delete button is absent; the others dereference at once, so a renamed widget
    // crashes them instead of failing an expectation.
    template <typename T = QWidget>
    T *named(const QString &name) const
    {
        return view->findChild<T *>(name);
    }

    // Texts of the section footers that are not hidden within the page. Hidden labels are skipped
    // because a label keeps its text while hidden, and the counter test needs to see the footer
    // disappear.
    QStringList footers() const
    {
        QStringList texts;
        for (const SettingsFormSection *section : view->findChildren<SettingsFormSection *>()) {
            if (section->footerLabel()->isVisibleTo(view.get()))
                texts.append(section->footerLabel()->text());
        }
        return texts;
    }

    // Looks among the top-level windows, as the sheet is a window of its own. The visibility check
    // matters when waiting for it to close: a closed dialog can stay in the list until it is
    // deleted.
    static QDialog *shownCropSheet()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == u"PhotoCropSheet" && top->isVisible())
                return qobject_cast<QDialog *>(top);
        }
        return nullptr;
    }

    test::AppTheme theme;
    test::FakeClock clock;
    test::RecordingAnnouncer announcer;
    NotificationBus bus;
    // Checked after the body is logged, so a refused save still appears in `sent`.
    bool failSaves = false;
    int promptsShown = 0;
    QByteArray photoFile;
    // One log for three operations, in the order they ran: the compact JSON body of an update,
    // "upload" with the byte count, or "delete" with the wyrle id.
    QStringList sent;
    CancellationSource accountLife;
    // Has to stay below the members it uses: members are initialised in declaration order, and the
    // account handle takes its token from `accountLife` here.
    WyrleSettingsDependencies dependencies{
        .clock = clock,
        .announcer = announcer,
        .notifications = bus,
        .account = AccountHandle(u8("uid-1"), accountLife.token()),
        .storedWyrle = [](const QString &) { return std::optional<Wyrle>(); },
        .updateWyrle = [this](QString, WyrlesAPI::UpdateWyrleRequest body) -> QCoro::Task<void> {
            sent.append(QString::fromUtf8(QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact)));
            if (failSaves)
                throw std::runtime_error("refused");
            co_return;
        },
        .noteWyrleSaved = [] {},
        .fetchAvatar = [](QString, QString, QString, CancellationToken) -> QCoro::Task<QByteArray> { co_return {}; },
        .uploadAvatar = [this](QString, QByteArray jpeg, QString) -> QCoro::Task<void> {
            sent.append(u8("upload ") + QString::number(jpeg.size()));
            co_return;
        },
        .readPhoto = [this](QString) -> QCoro::Task<std::optional<QByteArray>> { co_return std::optional(photoFile); },
        .accountContext = [] { return std::optional(WorkspaceAccountMutationContext{.firebaseUserID = u8("uid-1")}); },
        .isContextCurrent = [](const WorkspaceAccountMutationContext &) { return true; },
        .deleteWyrle = [this](QString wyrleId, WorkspaceAccountMutationContext) -> QCoro::Task<void> {
            sent.append(u8("delete ") + wyrleId);
            co_return;
        },
    };
    std::unique_ptr<WyrleSettingsView> view;
};

// The name contains markup on purpose: the field must show the tags as typed characters.
TEST_F(WyrleSettingsViewTest, ShowsTheFourSectionsAndTheDefaultWyrleHasNoDelete)
{
    int memoryOpened = 0;
    showView(Wyrle{.id = u8("w1"), .name = u8("<b>Personal</b>"), .isDefault = true},
        {.openMemory = [&memoryOpened] { ++memoryOpened; }});
    EXPECT_EQ(named<QLineEdit>(u8("wyrle-settings-name-field"))->text(), u8("<b>Personal</b>"));
    EXPECT_FALSE(named(u8("wyrle-settings-delete"))) << "the default wyrle cannot be deleted here";
    test::clickThroughWindow(*named(u8("wyrle-settings-memory")));
    EXPECT_EQ(memoryOpened, 1);
    test::grabAndSave(*view, u8("wyrle-settings-page"));

    // Turned on with the page already showing, so the click below ticks the box, the save throws,
    // and the box has to return to unticked.
    failSaves = true;
    test::clickThroughWindow(*named(u8("wyrle-settings-notification-privacy")));
    ASSERT_TRUE(test::pumpUntil([&] { return !view->model().isSavingNotificationPrivacy(); }));
    EXPECT_FALSE(named<QCheckBox>(u8("wyrle-settings-notification-privacy"))->isChecked())
        << "the refusal puts it back";
    EXPECT_TRUE(footers().contains(u8("Couldn't save the wyrle's settings. Try again.")))
        << "the default wyrle's errors show at the bottom too";
}

TEST_F(WyrleSettingsViewTest, TheCounterShowsNearTheLimitAndReturnSavesTheName)
{
    showView(Wyrle{.id = u8("w1"), .name = u8("Studio")});
    auto *field = named<QLineEdit>(u8("wyrle-settings-name-field"));
    field->setFocus();
    // With the old name selected, the first key replaces it, so the count starts from zero and not
    // from the six letters of "Studio".
    field->selectAll();
    QTest::keyClicks(field, QString(52, u'n'));
    EXPECT_EQ(field->text(), QString(50, u'n')) << "never more than fifty";
    EXPECT_TRUE(footers().contains(u8("50/50 characters.")));
    // Five presses take 50 characters down to 45, where the counter is hidden again.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(footers().join(u' ').contains(u8("characters."))) << "45 characters";
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return !view->model().isSavingName(); }));
    // A single entry also shows that typing alone saved nothing before Return, and that the body
    // carries the name and no other setting.
    EXPECT_EQ(sent, QStringList{u8("{\"name\":\"") + QString(45, u'n') + u8("\"}")});
}

TEST_F(WyrleSettingsViewTest, LeavingThePageSavesANameTypedButNeverSubmitted)
{
    showView(Wyrle{.id = u8("w1"), .name = u8("Studio")});
    auto *field = named<QLineEdit>(u8("wyrle-settings-name-field"));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, u8("Atelier"));
    // No Return was pressed, so destroying the page is what triggers the save. The wait below
    // reads the fixture's log because the page and its model can no longer be asked.
    view.reset();
    ASSERT_TRUE(test::pumpUntil([&] { return !sent.isEmpty(); }));
    EXPECT_EQ(sent, QStringList{u8("{\"name\":\"Atelier\"}")}) << "the save outlives the page";
}

TEST_F(WyrleSettingsViewTest, APhotoIsCroppedOnTheSheetAndShownInTheIcon)
{
    // One flat colour, so whichever part the crop keeps, the icon's expected colour is the same.
    QImage photo(600, 600, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 60));
    photoFile = test::encodedImage(photo, "PNG");
    showView(Wyrle{.id = u8("w1"), .name = u8("Studio")});
    test::grabAndSave(*named(u8("WyrleSettingsIcon")), u8("wyrle-settings-icon-symbol"));
    test::clickThroughWindow(*named(u8("wyrle-settings-change-icon")));
    QWidget *photoEntry = nullptr;
    // The photo entry belongs to a popup outside the page, so all top-level windows are searched
    // until a visible one turns up.
    ASSERT_TRUE(test::pumpUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *entry = top->findChild<QWidget *>(u8("symbol-tint-photo")); entry && entry->isVisible())
                photoEntry = entry;
        }
        return photoEntry != nullptr;
    }));
    test::clickThroughWindow(*photoEntry);
    QDialog *sheet = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] { return (sheet = shownCropSheet()); }));
    EXPECT_EQ(promptsShown, 1);
    EXPECT_GE(sheet->width(), 500);
    EXPECT_GE(sheet->height(), 550);
    auto *crop = sheet->findChild<ImageCropView *>();
    ASSERT_TRUE(crop && crop->hasImage());
    test::grabAndSave(*sheet, u8("wyrle-settings-crop"));
    // Escape closes an ordinary QDialog, so the sheet has to refuse it for this to hold.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(shownCropSheet()) << "only its own buttons close it";

    test::clickThroughWindow(*sheet->findChild<QWidget *>(u8("CropUsePhotoButton")));
    // Both conditions are needed: the sheet may be gone while the upload is still running, and
    // `sent` is checked right after.
    ASSERT_TRUE(test::pumpUntil([&] { return !shownCropSheet() && !view->model().isUploadingAvatar(); }));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().startsWith(u8("upload ")));
    auto *icon = named<WyrleSettingsIconView>(u8("WyrleSettingsIcon"));
    EXPECT_TRUE(icon->drawsPhoto());
    const QImage drawn = test::grabAndSave(*icon, u8("wyrle-settings-icon-photo"));
    // The fixture's `fetchAvatar` returns no bytes, so this colour comes from the cropped photo.
    // The tolerance of 12 leaves room for JPEG loss and scaling.
    EXPECT_TRUE(test::nearColor(drawn.pixelColor(32, 32), QColor(30, 120, 60), 12));
}

// Builds the crop view alone, without the page; `view` stays null and resetting it in TearDown
// does nothing. The crop callback fails the test if it is ever called.
TEST_F(WyrleSettingsViewTest, JunkBytesOpenASheetThatCannotUseThem)
{
    ImageCropView crop(
        QByteArray("not a picture"), [](const QByteArray &) { FAIL() << "no crop of junk"; }, [] {});
    crop.resize(600, 650);
    crop.show();
    test::pumpEvents();
    EXPECT_FALSE(crop.hasImage());
    EXPECT_FALSE(crop.findChild<QWidget *>(u8("CropUsePhotoButton"))->isEnabled());
    bool unreadableShown = false;
    for (const QLabel *label : crop.findChildren<QLabel *>())
        unreadableShown |= label->isVisible() && label->text() == u8("Unable to load image");
    EXPECT_TRUE(unreadableShown);
    test::grabAndSave(crop, u8("wyrle-settings-crop-unreadable"));
}

// The inputs carry no handler for a deletion, so the page must ask to be dismissed by its signal
// once the wyrle is gone.
TEST_F(WyrleSettingsViewTest, DeleteAsksFirstAndADeletionWithoutAHostDismisses)
{
    showView(Wyrle{.id = u8("w1"), .name = u8("Studio")});
    int dismissals = 0;
    QObject::connect(view.get(), &WyrleSettingsView::dismissRequested, view.get(), [&dismissals] { ++dismissals; });
    test::clickThroughWindow(*named(u8("wyrle-settings-delete")));
    QMessageBox *box = nullptr;
    // The box is looked up under the page, so it must remain a descendant of it. The assignment
    // inside the condition keeps the pointer for the checks below.
    ASSERT_TRUE(test::pumpUntil([&] { return (box = named<QMessageBox>(u8("wyrle-settings-delete-confirmation"))); }));
    EXPECT_EQ(box->text(), u8("Delete Studio?"));
    box->findChild<QPushButton *>(u8("wyrle-settings-delete-confirm"))->click();
    ASSERT_TRUE(test::pumpUntil([&] { return dismissals == 1; }));
    EXPECT_EQ(sent, QStringList{u8("delete w1")});
}

} // namespace
} // namespace quorell
