// Serving over HTTP: the page's files read once, downloads, capped request bodies, and the server
// whose connections each have a deadline.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace wb {

struct StaticFile {
    std::string body;
    std::string type;
};

// The whole of a file; Error when it cannot be read.
std::string ReadWhole(const std::filesystem::path& file);

// The page's files and the artwork, read once: requests name them by key, never by path.
std::map<std::string, StaticFile> LoadStaticFiles(const std::filesystem::path& webRoot,
                                                  const std::filesystem::path& artwork);

// The Content-Disposition of a download (RFC 6266): the name quoted for readers of the plain
// parameter, with what a quoted string cannot carry replaced, and the name itself in filename*,
// percent-encoded as UTF-8 (RFC 8187).
std::string AttachmentDisposition(const std::string& name);

struct Refusal {
    int status;
    std::string message;
};

// Reads a request's body into `body`, at most kMaxRequestBytes of it as the handler receives it
// (after any chunked transfer coding or compression is undone), so that no coding takes the
// body past the cap.
std::optional<Refusal> ReadCappedBody(const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& content, std::string& body);

// The library's server with each connection served through a DeadlineStream, by more workers
// than the library's default, so that a few slow clients leave the page's own requests answered.
class DeadlineServer final : public httplib::Server {
public:
    explicit DeadlineServer(std::chrono::milliseconds deadline) : deadline_(deadline) {
        new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    }

    // For a handler that answers before the request's body is read: the connection ends with
    // this answer ("Connection: close" tells the client; the library itself would go on reading
    // the unread body as the next request).
    static void closeAfterThisAnswer(httplib::Response& response) {
        response.set_header("Connection", "close");
        closeAfterAnswer_ = true;
    }

private:
    // Workers for connections: the page keeps a handful open; the rest is room for clients that
    // are slow until their deadline cuts them off.
    static constexpr size_t kWorkers = 64;

    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds deadline_;
    // Handlers run on the worker thread that serves their connection.
    static inline thread_local bool closeAfterAnswer_ = false;
};

}  // namespace wb
