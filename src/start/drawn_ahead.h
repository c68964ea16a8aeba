#pragma once
// Pictures drawn ahead on a thread of Qt's global pool. Qt's raster painting, image scaling and
// image conversion split every large job over that pool's threads unless they already run on one
// of them; drawn on a thread of its own, a picture woke the pool for each large shape it filled.
// On a pool thread it is drawn in one piece, beside the UI thread instead of competing with it.

#include <QThreadPool>

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace DrawnAhead {

// Runs work on the global pool; its result is waited for through the future. Work that waits for
// another drawing must be started after it (the pool starts work in the order given).
template <class Work> std::shared_future<std::invoke_result_t<Work>> start(Work work)
{
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::shared_future<Result> result = task->get_future().share();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
    return result;
}

} // namespace DrawnAhead
