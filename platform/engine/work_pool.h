// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace dirvek::platform {

// Work for a fixed set of workers: each worker has its own stack, takes its
// newest task first (depth first, so few folders are open at once) and, when
// its stack is empty, steals the oldest task of another worker (the biggest
// piece of work left there). Idle workers sleep instead of spinning, since
// workers outnumber the cores.
template <typename Task> class WorkPool {
public:
    explicit WorkPool(int workers)
    {
        m_stacks.reserve(static_cast<std::size_t>(workers));
        for (int i = 0; i < workers; ++i)
            m_stacks.push_back(std::make_unique<Stack>());
    }

    // Queues task on worker's own stack.
    void push(int worker, Task task)
    {
        m_unfinished.fetch_add(1);
        {
            Stack& stack = *m_stacks[static_cast<std::size_t>(worker)];
            std::lock_guard lock(stack.mutex);
            stack.tasks.push_back(std::move(task));
        }
        m_queued.fetch_add(1);
        if (m_sleepers.load() > 0) {
            std::lock_guard lock(m_idleMutex);
            m_idle.notify_one();
        }
    }

    // Moves the next task for worker into task and returns true. Waits while
    // there is nothing to take but other workers may still queue more.
    // Returns false once every queued task is finished, or after stop().
    bool next(int worker, Task& task)
    {
        for (;;) {
            if (m_stopped.load(std::memory_order_relaxed))
                return false;
            if (popOwn(worker, task) || steal(worker, task))
                return true;
            if (m_unfinished.load() == 0)
                return false;
            std::unique_lock lock(m_idleMutex);
            m_sleepers.fetch_add(1);
            m_idle.wait(
                lock, [this] { return m_queued.load() > 0 || m_unfinished.load() == 0 || m_stopped.load(); });
            m_sleepers.fetch_sub(1);
        }
    }

    // Marks a task taken with next() as done; any tasks it queued must be queued before.
    void finish()
    {
        if (m_unfinished.fetch_sub(1) == 1) {
            std::lock_guard lock(m_idleMutex);
            m_idle.notify_all();
        }
    }

    // Makes every next() return false from now on; queued tasks are dropped with the pool.
    void stop()
    {
        m_stopped.store(true);
        std::lock_guard lock(m_idleMutex);
        m_idle.notify_all();
    }

private:
    struct alignas(64) Stack {
        std::mutex mutex;
        std::deque<Task> tasks;
    };

    bool popOwn(int worker, Task& task)
    {
        Stack& stack = *m_stacks[static_cast<std::size_t>(worker)];
        std::lock_guard lock(stack.mutex);
        if (stack.tasks.empty())
            return false;
        task = std::move(stack.tasks.back());
        stack.tasks.pop_back();
        m_queued.fetch_sub(1);
        return true;
    }

    bool steal(int worker, Task& task)
    {
        const std::size_t count = m_stacks.size();
        for (std::size_t i = 1; i < count; ++i) {
            Stack& stack = *m_stacks[(static_cast<std::size_t>(worker) + i) % count];
            std::lock_guard lock(stack.mutex);
            if (stack.tasks.empty())
                continue;
            task = std::move(stack.tasks.front());
            stack.tasks.pop_front();
            m_queued.fetch_sub(1);
            return true;
        }
        return false;
    }

    std::vector<std::unique_ptr<Stack>> m_stacks;
    std::atomic<std::int64_t> m_queued { 0 }; // tasks waiting in the stacks
    std::atomic<std::int64_t> m_unfinished { 0 }; // tasks queued and not yet finished
    std::atomic<int> m_sleepers { 0 };
    std::atomic<bool> m_stopped { false };
    std::mutex m_idleMutex;
    std::condition_variable m_idle;
};

} // namespace dirvek::platform
