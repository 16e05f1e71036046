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
    const bool was_empty = queue_.empty();
    queue_.append(bytes);
    lock.unlock();
    if (was_empty) changed_.notify_all();
}

// Takes the whole queue at once: the emulator works best on large pieces.
void ScreenFollower::follow() {
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (stopping_) return;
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
    changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || stopping_; });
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

}  // namespace zento
