/*
 * Times how long the memory screen takes to open, and counts its widgets, for 100 and for 10,000
 * entries, to hold both nearly independent of the count. A session generates the entries and loads
 * them through the pages model once, in its constructor; each open() then builds a new view over
 * that loaded model, so loading stays out of the timings. The targets at the end compare the large
 * run with the small one by benchmark name.
 */
#include "base/notify/NotificationBus.h"
#include "bench/QuietStreaming.h"
#include "bench/Targets.h"
#include "models/memory/MemoryPage.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "services/memory/MemoryPagesManaging.h"
#include "ui/memory/MemoryPagesView.h"
#include "viewmodels/assets/MemoryPagesModel.h"
#include "viewmodels/memory/MemoryPagesDependencies.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>
#include <stdexcept>

#include <benchmark/benchmark.h>

namespace {

using namespace quorell;

// A wyrle's memory of that many entries, all on its last page (so that its
// first screens read alike whatever the count), served from memory a page at
// a time; nothing is ever written.
class ListedMemories final : public MemoryPagesManaging
{
public:
    explicit ListedMemories(int count)
    {
        for (int i = 0; i < count; ++i) {
            Memory entry;
            entry.id = QStringLiteral("memory-%1").arg(i);
            entry.wyrleId = QStringLiteral("w1");
            entry.content = QStringLiteral("Release notes go out on Thursdays, after the numbers are in (%1).").arg(i);
            entry.tags = tagsForNewMemory(MemoryPage::facts);
            // Each entry is a second younger than the one before: of 10,000, the first is made at
            // 10:00:00 and the last at 12:46:39.
            entry.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC).addSecs(i);
            m_entries.append(entry);
        }
    }

    // Past the end mid() gives what is left: of 100 entries, offset 80 and limit 50 return 20, and
    // offset 100 returns none.
    QCoro::Task<QList<Memory>> search(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
        CancellationToken) override
    {
        // A search without a wyrle finds nothing; one with an id gets the same entries whatever
        // the id.
        if (!wyrleId)
            co_return QList<Memory>();
        co_return m_entries.mid(offset, limit);
    }
    QCoro::Task<Memory> createMemory(std::optional<QString>, QString, std::optional<QStringList>,
        CancellationToken) override
    {
        throw std::runtime_error("the benchmark writes nothing");
    }
    QCoro::Task<Memory> updateMemory(QString, std::optional<QString>, QString, CancellationToken) override
    {
        throw std::runtime_error("the benchmark writes nothing");
    }
    QCoro::Task<void> deleteMemory(QString, CancellationToken) override
    {
        throw std::runtime_error("the benchmark writes nothing");
    }

private:
    QList<Memory> m_entries;
};

// The memory screen of a shared wyrle over the real pages model, its
// entries loaded once; nobody is signed in, so the wyrle's instructions
// are not read.
class MemoryPagesBenchSession final
{
public:
    explicit MemoryPagesBenchSession(int entries)
        : m_memories(entries)
    {
        m_window.resize(1440, 900);
        // Blocks in a nested event loop until the load is done, so the application object must
        // exist by now. The id must be the one open() gives the view.
        QCoro::waitFor(m_model.load(QStringLiteral("w1")));
    }

    std::unique_ptr<MemoryPagesView> open()
    {
        // The window is the view's parent while the returned pointer owns it, so the pointer must
        // be let go before the session ends; deleting the view takes it out of the window.
        auto view = std::make_unique<MemoryPagesView>(m_dependencies, QStringLiteral("w1"), QStringLiteral("Studio"),
            false, &m_window);
        view->resize(m_window.size());
        m_window.show();
        // A child added to a window that is already visible stays hidden until it is shown itself.
        view->show();
        painted();
        return view;
    }

    static void painted()
    {
        // Laying out can post further layouts and paints, hence several rounds. In each, layout
        // requests go before update requests, so that painting finds the new geometry.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QTest::qWait(0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
    }

private:
    static QCoro::Task<QList<SavedDocument>> noDocuments(QString, CancellationToken) { co_return {}; }

    // Order matters from here on: the model refers to the memories and the dependencies to the
    // members above them. The window comes last and so is destroyed first.
    bench::QuietStreaming m_quiet;
    ScreenReaderAnnouncer m_announcer;
    NotificationBus m_notifications;
    ListedMemories m_memories;
    MemoryPagesModel m_model{m_memories, SavedDocumentsClient{.list = &noDocuments}};
    MemoryPagesDependencies m_dependencies{
        .model = m_model,
        .analytics = m_quiet.analytics,
        .announcer = m_announcer,
        .notifications = m_notifications,
        .account = {},
        .readWyrle = [](QString, std::optional<QString>, CancellationToken) -> QCoro::Task<Wyrle> {
            throw std::runtime_error("nobody is signed in");
        },
        .writeInstructions = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> {
            throw std::runtime_error("nobody is signed in");
        },
        .noteWyrleSaved = [] {},
    };
    QWidget m_window;
};

// From nothing to the memory screen's first rows painted, over a wyrle of
// that many entries.
void MemoryPages_firstRows(benchmark::State &state)
{
    MemoryPagesBenchSession session(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<MemoryPagesView> view = session.open();
        // Closing the view and handling what it leaves behind are not timed, and the next
        // iteration starts with an empty window.
        state.PauseTiming();
        view.reset();
        MemoryPagesBenchSession::painted();
        state.ResumeTiming();
    }
}

// The widgets the memory screen holds over a wyrle of that many entries.
void MemoryPages_widgets(benchmark::State &state)
{
    MemoryPagesBenchSession session(int(state.range(0)));
    qsizetype widgets = 0;
    // The view is a temporary that dies at the end of the statement. The count takes in
    // descendants at every depth but not the view itself.
    for (auto _ : state)
        widgets = session.open()->findChildren<QWidget *>().size();
    state.counters["widgets"] = double(widgets);
}

} // namespace

BENCHMARK(MemoryPages_firstRows)->Name("MemoryPages/firstRows")->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);
// One pass is enough for a count. Fixing the iterations also adds "/iterations:1" to the
// benchmark's name, which the targets must spell out.
BENCHMARK(MemoryPages_widgets)
    ->Name("MemoryPages/widgets")
    ->Arg(100)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace {

// If the screen takes 20 ms with 100 entries, it may take 30 ms with 10,000; the widget counts
// must be equal.
const quorell::bench::Targets memoryPagesTargets{
    quorell::bench::atMostTimes("MemoryPages/firstRows/10000", 1.5, "MemoryPages/firstRows/100"),
    quorell::bench::counterSameAs("MemoryPages/widgets/10000/iterations:1", "widgets",
        "MemoryPages/widgets/100/iterations:1"),
};

} // namespace
