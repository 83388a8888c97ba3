// The host thread's queue: every call into the workbench runs on one thread, one request at a
// time; the HTTP workers post requests and wait for their answers.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace wb {

using nlohmann::json;

// A frame with the time the host thread spent on its request, which the answer reports in a
// Server-Timing header: what a client measures includes the queue and the transport.
struct Answer {
    json frame;
    std::chrono::duration<double, std::milli> host{};
};

struct Request {
    json event;
    std::shared_ptr<std::promise<Answer>> reply;
    bool fileText = false;  // the frame carries the drawing as it would be saved ("fileText")
    // Set instead of reply: GET /api/document, answered with its JSON text.
    std::shared_ptr<std::promise<std::string>> document;
    std::optional<uint64_t> since;
};

// Every call into the workbench runs on this thread, one request at a time.
class HostThread {
public:
    void post(Request request) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(request));
        }
        ready_.notify_one();
    }
    // The next request; empty when the server stops.
    std::optional<Request> take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        Request request = std::move(queue_.front());
        queue_.pop_front();
        return request;
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Request> queue_;
    bool stopping_ = false;
};

}  // namespace wb
