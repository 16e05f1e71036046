// The screen model kept off the relay's path: shown bytes are queued and taken in by a thread of
// their own, and every reading of the screen waits until the queue is taken in whole.
#pragma once

#include "screen_model.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zento {

class ScreenFollower {
public:
    ScreenFollower(int rows, int columns);
    // Stops the thread; bytes still queued are dropped (nobody reads the screen any more).
    ~ScreenFollower();
    ScreenFollower(const ScreenFollower&) = delete;
    ScreenFollower& operator=(const ScreenFollower&) = delete;

    // Queues bytes shown on the terminal, in order; waits only while the queue is full.
    void feed(std::string_view bytes);
    // After everything queued is in the model.
    void resize(int rows, int columns);
    ScreenSnapshot snapshot();
    bool on_alternate_screen();

private:
    void follow();
    std::unique_lock<std::mutex> caught_up();

    // Bounds the memory and how far the screen may lag behind the terminal.
    static constexpr std::size_t QUEUE_LIMIT = 1 << 19;
    // The thread is woken for this much, or after this pause.
    static constexpr std::size_t BATCH = 1 << 17;
    static constexpr std::chrono::milliseconds BATCH_PAUSE{2};

    ScreenModel model_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string queue_;
    bool busy_ = false;  // the thread is taking in a batch
    bool wanted_ = false;  // a reading waits for the queue
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zento
