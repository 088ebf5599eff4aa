#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class AssetUploadRoad : public testing::TestWithParam<QSize>
{};

QFileDialog *shownAssetFileDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QFileDialog *>(top);
        if (dialog && dialog->objectName() == u"asset-file-chooser" && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A person makes a new asset in their own wyrle: its title, a file chosen
// from their home folder, Create; the sheet closes and the asset is listed,
// its file stored on the backend.
TEST_P(AssetUploadRoad, APersonCreatesAnAssetWithAFileAndSeesItListed)
{
    AppUnderTest app(GetParam(), QStringLiteral("asset-upload-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    const QString poster = QDir::home().filePath(QStringLiteral("launch-poster.png"));
    {
        QFile file(poster);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n poster pixels", 22));
    }

    ASSERT_TRUE(person.click(QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("New Asset\u2026")));
    ASSERT_TRUE(person.click(QStringLiteral("New Asset\u2026")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Choose File\u2026")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Create")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Thread"))) << "the default wyrle asks for no thread";
    person.look(QStringLiteral("new-asset"));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Title")));
    person.type(QStringLiteral("Launch poster"));
    ASSERT_TRUE(person.click(QStringLiteral("Choose File\u2026")));
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(person.waitUntil([&] { return (dialog = shownAssetFileDialog()); },
        QStringLiteral("the dialog to choose the file in")));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir::home().canonicalPath());
    ASSERT_TRUE(person.clickNamed(QStringLiteral("fileNameEdit")));
    person.type(QStringLiteral("launch-poster.png"));
    person.look(QStringLiteral("choose-file"));
    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitToSee(QStringLiteral("launch-poster.png")));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Up to 100 MB.")));
    person.look(QStringLiteral("filled"));

    const QPointer<QWidget> create = person.waitToSee(QStringLiteral("Create"));
    ASSERT_TRUE(create);
    const QPointer<QWidget> sheet = create->window();
    ASSERT_TRUE(person.click(Person::around(create, QStringLiteral("asset-creation-confirm"))));
    // The sheet's window closes once the file is stored: the road waits for
    // that, not for the sheet's controls to pass from sight, which came
    // before the upload under load, nor for the file's name, which the new
    // asset's inspector may show at once.
    ASSERT_TRUE(person.waitUntil([&] { return !sheet || !sheet->isVisible(); }, QStringLiteral("the sheet closed")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Launch poster")));
    int creates = 0;
    int uploads = 0;
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method != "POST")
            continue;
        if (request.path().startsWith("/api/v1/wyrles/") && request.path().endsWith("/assets"))
            ++creates;
        if (request.path().endsWith("/files")) {
            ++uploads;
            EXPECT_TRUE(request.body.contains("filename=\"launch-poster.png\""));
        }
    }
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(uploads, 1);
    person.look(QStringLiteral("listed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AssetUploadRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
