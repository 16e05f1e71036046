// The follower's thread and the waits around it.
#include "screen_follower.hpp"

namespace zento {

ScreenFollower::ScreenFollower(int rows, int columns)
    : model_(rows, columns), thread_([this] { follow(); }) {}

ScreenFollower::~ScreenFollower() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ScreenFollower::feed(std::string_view bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < QUEUE_LIMIT || stopping_; });
    const bool wake =
        queue_.empty() || (queue_.size() < BATCH && queue_.size() + bytes.size() >= BATCH);
    queue_.append(bytes);
    lock.unlock();
    if (wake) changed_.notify_all();
}

// Takes the whole queue at once: the emulator works best on large pieces, and waking the thread
// for every small read would cost more than the reading. A small queue waits a moment for more.
void ScreenFollower::follow() {
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty())
            changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        else
            changed_.wait_for(lock, BATCH_PAUSE,
                              [this] { return queue_.size() >= BATCH || wanted_ || stopping_; });
        if (stopping_) return;
        if (queue_.empty()) continue;
        batch.swap(queue_);
        busy_ = true;
        lock.unlock();
        changed_.notify_all();  // room in the queue again
        model_.feed(batch);
        batch.clear();
        lock.lock();
        busy_ = false;
        changed_.notify_all();  // perhaps caught up
    }
}

// Holding the returned lock, the thread is idle and the queue empty: the model is the caller's.
std::unique_lock<std::mutex> ScreenFollower::caught_up() {
    std::unique_lock lock(mutex_);
    wanted_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || stopping_; });
    wanted_ = false;
    return lock;
}

void ScreenFollower::resize(int rows, int columns) {
    const auto lock = caught_up();
    model_.resize(rows, columns);
}

ScreenSnapshot ScreenFollower::snapshot() {
    const auto lock = caught_up();
    return model_.snapshot();
}

bool ScreenFollower::on_alternate_screen() {
    const auto lock = caught_up();
    return model_.on_alternate_screen();
}

}  // namespace zento
