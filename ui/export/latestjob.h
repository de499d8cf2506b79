// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

// A dialog's preview made on a worker thread: one job at a time, the newest
// request winning. A job asked for while one runs makes the running one's
// result stale: it is dropped when it ends, and the request as it then
// stands runs instead. The work gets its own copy of the request, so it
// must share nothing with the dialog but what is read-only.
template <typename Request, typename Result> class LatestJob {
public:
    // The request as the dialog's controls stand.
    using Current = std::function<Request()>;
    // Whether two requests ask for the same result.
    using Same = std::function<bool(const Request&, const Request&)>;
    // Makes a result; runs on the worker thread.
    using Work = std::function<Result(const Request&)>;
    // A job's result, made from the request given with it, which is still current.
    using Done = std::function<void(Result result, const Request& request)>;

    LatestJob(Current current, Same same, Work work, Done done)
        : m_current(std::move(current))
        , m_same(std::move(same))
        , m_work(std::move(work))
        , m_done(std::move(done))
    {
        QObject::connect(&m_watcher, &QFutureWatcherBase::finished, &m_watcher, [this] { finished(); });
    }
    LatestJob(const LatestJob&) = delete;
    LatestJob& operator=(const LatestJob&) = delete;
    // Waits for the running job.
    ~LatestJob()
    {
        if (m_running)
            m_watcher.waitForFinished();
    }

    // Runs the current request now, or once the running job has ended.
    void start()
    {
        if (m_running) {
            m_stale = true;
            return;
        }
        m_request = m_current();
        m_stale = false;
        m_running = true;
        auto promise = std::make_shared<QPromise<Result>>();
        m_watcher.setFuture(promise->future());
        promise->start();
        QThreadPool::globalInstance()->start([promise, work = m_work, request = m_request] {
            promise->addResult(work(request));
            promise->finish();
        });
    }

    // Waits for the running job and ends it: its result when it was made
    // from request and nothing newer was asked for, else nothing. Done is
    // not called for it.
    std::optional<Result> finishNow(const Request& request)
    {
        if (!m_running)
            return std::nullopt;
        m_watcher.waitForFinished();
        m_running = false;
        Result result = m_watcher.future().takeResult();
        if (m_stale || !m_same(m_request, request))
            return std::nullopt;
        return result;
    }

    bool running() const { return m_running; }

private:
    void finished()
    {
        // A job finishNow has taken is not reported again.
        if (!m_running)
            return;
        m_running = false;
        Result result = m_watcher.future().takeResult();
        if (m_stale || !m_same(m_request, m_current()))
            start();
        else
            m_done(std::move(result), m_request);
    }

    Current m_current;
    Same m_same;
    Work m_work;
    Done m_done;
    QFutureWatcher<Result> m_watcher;
    Request m_request; // of the running job
    bool m_running = false;
    bool m_stale = false;
};

} // namespace quorvel
