#pragma once

#include "base/notify/NotificationBus.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/ui/AppTheme.h"
#include "tests/viewmodels/assets/HeldLibraryService.h"
#include "viewmodels/assets/AssetDetailViewModel.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quorell::test {

// A detail model over held requests, for the sections that read it: a load
// is started and then answered, failed or left running; TearDown ends what
// still waits. Views are painted with the app's own light palette.
class AssetDetailSectionsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        host.reset();
        model.reset();
        service.failAllHeld();
        pumpEvents();
    }

    static Asset sectionAsset(const QString &type = QStringLiteral("report"))
    {
        Asset asset;
        asset.id = QStringLiteral("asset-sections");
        asset.type = AssetType{type};
        asset.title = QStringLiteral("Launch checklist");
        asset.fileCount = 1;
        return asset;
    }

    static AssetFile sectionFile(const QString &id, const QString &name, qint64 size,
        AssetFileRole role = AssetFileRole::source)
    {
        AssetFile file;
        file.id = id;
        file.assetId = QStringLiteral("asset-sections");
        file.fileName = name;
        file.sizeBytes = size;
        file.setRole(role);
        return file;
    }

    // Starts a load the test answers with the calls below.
    void startLoad(const Asset &asset = sectionAsset())
    {
        loading.emplace();
        running.emplace(collect(model->load(asset, true), *loading));
    }

    // Answers the file listing, or fails it when files is none.
    void answerFiles(const std::optional<QList<AssetFile>> &files)
    {
        if (files)
            service.fileListings.last().reply.finish(*files);
        else
            service.fileListings.last().reply.fail(std::make_exception_ptr(SampleError()));
    }

    // Answers the relations (or fails them), then the links and app copies,
    // and waits for the load's end.
    void answerRest(const std::optional<QList<AssetRelation>> &relations = QList<AssetRelation>{})
    {
        if (relations)
            service.relationListings.last().reply.finish(*relations);
        else
            service.relationListings.last().reply.fail(std::make_exception_ptr(SampleError()));
        ASSERT_TRUE(pumpUntil(
            [&] { return !service.shareListings.isEmpty() && !service.shareListings.last().reply.isFinished(); }));
        service.shareListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil(
            [&] { return !service.exportListings.isEmpty() && !service.exportListings.last().reply.isFinished(); }));
        service.exportListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return loading->done; }));
    }

    void finishLoad(const std::optional<QList<AssetFile>> &files,
        const std::optional<QList<AssetRelation>> &relations = QList<AssetRelation>{})
    {
        answerFiles(files);
        answerRest(relations);
    }

    // A shown window on the page background that the view under test sits in.
    QWidget &showHost(int width = 420)
    {
        host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        host->resize(width, 10);
        return *host;
    }

    AppTheme theme{ColorScheme::light};
    HeldLibraryService service;
    NotificationBus bus;
    std::unique_ptr<AssetDetailViewModel> model = std::make_unique<AssetDetailViewModel>(service, bus);
    std::optional<TaskOutcome<void>> loading;
    std::optional<QCoro::Task<void>> running;
    std::unique_ptr<QWidget> host;
};

} // namespace quorell::test
