// The asset creation form against the fake backend: what Create needs, the
// file choice at and around its limits, the thread list and its failure.

#include "tests/viewmodels/assets/AssetCreationFixture.h"

#include "api/client/APIError.h"
#include "viewmodels/assets/AssetCreationTexts.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

class AssetCreationModelTest : public AssetCreationFixture
{};

} // namespace

TEST_F(AssetCreationModelTest, CreateNeedsAVerifiedKeyATitleAFileAndAThreadWhereOneIsNeeded)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool canSubmit;
    };
    const QList<Case> cases{
        {"all given", [] {}, true},
        {"key not verified", [this] { keyVerified = false; }, false},
        {"blank title", [this] { model->setTitle(u" \n\t"_qs); }, false},
        {"no thread", [this] { model->setSelectedThreadId(QString()); }, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        keyVerified = true;
        makeModel();
        fillForm();
        testCase.change();
        EXPECT_EQ(model->canSubmit(), testCase.canSubmit);
        EXPECT_EQ(model->canConfirm(), testCase.canSubmit);
    }

    // In the default wyrle no thread is asked for, listed or needed.
    threadsAskedFor.clear();
    makeModel(false);
    model->setTitle(u"Plan"_qs);
    EXPECT_FALSE(model->canSubmit());
    model->importFile({fileWith(u"Plan.png"_qs, "png")});
    EXPECT_TRUE(model->canSubmit());
    EXPECT_TRUE(threadsAskedFor.isEmpty());
}

TEST_F(AssetCreationModelTest, AFileOfExactlyTheDefaultLimitIsSmallAndOneByteMoreIsRefused)
{
    makeModel();
    model->setTitle(u"  "_qs);
    model->importFile({sparseFile(u"Quarterly report.final.png"_qs, defaultLimit)});
    EXPECT_TRUE(model->hasSmallFile());
    EXPECT_FALSE(model->selectedLargeFile());
    EXPECT_EQ(model->selectedFileName(), u"Quarterly report.final.png"_qs);
    EXPECT_EQ(model->selectedMimeType(), u"image/png"_qs);
    EXPECT_EQ(model->selectedFileSize(), defaultLimit);
    // A blank title takes the name without its extension.
    EXPECT_EQ(model->title(), u"Quarterly report.final"_qs);
    EXPECT_EQ(model->fileFooter().text,
        u"Up to 10 MB. The file's name isn't encrypted, so keep anything sensitive out of it."_qs);

    model->setTitle(u"Mine"_qs);
    model->importFile({sparseFile(u"Bigger.png"_qs, defaultLimit + 1)});
    EXPECT_EQ(model->errorMessage(), u"The selected file is larger than the 10 MB limit."_qs);
    // The earlier choice stays, and so does the typed title.
    EXPECT_EQ(model->selectedFileName(), u"Quarterly report.final.png"_qs);
    EXPECT_EQ(model->title(), u"Mine"_qs);

    // A file the picker can't read, or one that is no regular file, is refused with why.
    model->importFile({folder.filePath(u"gone.png"_qs)});
    EXPECT_EQ(model->errorMessage(), u"Couldn't read gone.png. The file doesn't exist."_qs);
    model->importFile({folder.path()});
    EXPECT_TRUE(model->errorMessage()->endsWith(u"It isn't a regular file."_qs));
    // Nothing chosen changes nothing.
    model->importFile({});
    EXPECT_EQ(model->selectedFileName(), u"Quarterly report.final.png"_qs);
}

TEST_F(AssetCreationModelTest, AFileBetweenTheTwoLimitsIsLargeForAnImageButRefusedForSingleUploadTypes)
{
    serveCapabilities(capabilities(mebibyte, true, 20 * mebibyte));
    makeModel();
    const QString between = sparseFile(u"Photo.png"_qs, 2 * mebibyte);

    for (const char *type : {"chart", "deck"}) {
        model->setAssetType(AssetType{QString::fromLatin1(type)});
        model->importFile({between});
        EXPECT_EQ(model->errorMessage(), u"The selected file is larger than the 1 MB limit."_qs) << type;
        EXPECT_FALSE(model->selectedFileName());
    }
    model->setAssetType(AssetType{u"image"_qs});
    model->importFile({sparseFile(u"Drawing.svg"_qs, 2 * mebibyte)});
    EXPECT_EQ(model->errorMessage(), u"The selected file is larger than the 1 MB limit."_qs);

    const QString keyBefore = model->largeUploadKey();
    model->importFile({between});
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(model->selectedLargeFile(), QFileInfo(between).absoluteFilePath());
    EXPECT_FALSE(model->hasSmallFile());
    EXPECT_NE(model->largeUploadKey(), keyBefore);
    model->setSelectedThreadId(u"t1"_qs);
    EXPECT_TRUE(model->canSubmit());

    // A later type that can't hold it turns the footer red; the choice stays.
    model->setAssetType(AssetType{u"deck"_qs});
    EXPECT_TRUE(model->fileFooter().isError);
    EXPECT_EQ(model->fileFooter().text,
        u"This file is larger than the 1 MB this type can hold. Choose another file or type."_qs);
    EXPECT_FALSE(model->canSubmit());
    EXPECT_EQ(model->selectedLargeFile(), QFileInfo(between).absoluteFilePath());
}

// Without large files nothing above the single upload can go up, whatever
// the file maximum says: such a file is refused when chosen.
TEST_F(AssetCreationModelTest, WithoutLargeFilesTheSingleUploadMaximumIsTheLimit)
{
    serveCapabilities(capabilities(mebibyte, false, 20 * mebibyte));
    makeModel();
    EXPECT_EQ(model->uploadLimit(u"image/png"_qs), mebibyte);
    model->importFile({sparseFile(u"Photo.png"_qs, 2 * mebibyte)});
    EXPECT_EQ(model->errorMessage(), u"The selected file is larger than the 1 MB limit."_qs);
    EXPECT_FALSE(model->selectedLargeFile());
    EXPECT_TRUE(model->fileFooter().text.startsWith(u"Up to 1 MB."_qs));
}

TEST_F(AssetCreationModelTest, ThreadsAreListedByTheirTrimmedTitlesAndAFailedListShowsWhy)
{
    threads = {Thread{.id = u"t1"_qs, .title = u"  Roadmap\n"_qs}, Thread{.id = u"t2"_qs, .title = std::nullopt},
        Thread{.id = u"t3"_qs, .title = u" \t"_qs}};
    makeModel();
    EXPECT_EQ(threadsAskedFor, QStringList{u"w1"_qs});
    ASSERT_EQ(model->threads().size(), 3);
    QStringList titles;
    for (const Thread &thread : model->threads())
        titles.append(assetcreation::threadTitle(thread));
    EXPECT_EQ(titles, (QStringList{u"Roadmap"_qs, u"Untitled thread"_qs, u"Untitled thread"_qs}));
    // The user always picks one.
    EXPECT_EQ(model->selectedThreadId(), QString());

    threadFailure = std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 503, .message = u"Busy"_qs}));
    makeModel();
    EXPECT_TRUE(model->threads().isEmpty());
    EXPECT_FALSE(model->isLoadingThreads());
    EXPECT_EQ(model->errorMessage(), u"Couldn't load the threads. HTTP 503: Busy"_qs);
}

// The limits stay built in when the backend can't say them.
TEST_F(AssetCreationModelTest, AFailedLimitsLoadKeepsTheBuiltInLimits)
{
    backend.on("GET", "/api/v1/asset-upload-capabilities").always(fake::Reply::json(QJsonObject(), 500));
    makeModel();
    EXPECT_EQ(model->capabilities(), AssetUploadCapabilities());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}
