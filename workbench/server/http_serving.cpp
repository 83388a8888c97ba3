#include "server/http_serving.h"

#include "host_records.h"
#include "server/web_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace wb {

namespace fs = std::filesystem;

namespace {

// ---- connections -------------------------------------------------------------------------------

// A connection's socket as the library's stream, with a deadline for each request: reading it
// (request line, headers, body) and writing its answer must each be over within the deadline,
// however the client paces its bytes, so a client that drips them holds a worker no longer.
class DeadlineStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    DeadlineStream(socket_t sock, const std::atomic<socket_t>& listener, Clock::duration deadline)
        : sock_(sock), listener_(listener), deadline_(deadline) {}

    // Waits up to `idle` for the first byte of the next request, then starts its clocks.
    bool nextRequest(Clock::duration idle) {
        if (!buffered() && !waitFor(POLLIN, Clock::now() + idle)) return false;
        readUntil_ = Clock::now() + deadline_;
        writeUntil_.reset();
        return true;
    }

    bool is_readable() const override { return buffered() || waitFor(POLLIN, readUntil_); }
    bool is_writable() const override { return waitFor(POLLOUT, writeDeadline()); }

    ssize_t read(char* out, size_t size) override {
        if (!buffered()) {
            if (!waitFor(POLLIN, readUntil_)) return -1;
            const ssize_t got = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
            if (got <= 0) return got;
            begin_ = 0;
            end_ = static_cast<size_t>(got);
        }
        const size_t taken = std::min(size, end_ - begin_);
        std::memcpy(out, buffer_.data() + begin_, taken);
        begin_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* data, size_t size) override {
        if (!waitFor(POLLOUT, writeDeadline())) return -1;
        return ::send(sock_, data, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    // The server's stop is noticed within this, whatever a connection waits for.
    static constexpr auto kStopCheck = std::chrono::milliseconds(100);

    bool buffered() const { return begin_ < end_; }

    // The answer's clock starts with its first byte.
    Clock::time_point writeDeadline() const {
        if (!writeUntil_) writeUntil_ = Clock::now() + deadline_;
        return *writeUntil_;
    }

    bool waitFor(short events, Clock::time_point until) const {
        for (;;) {
            if (listener_ == INVALID_SOCKET) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{sock_, events, 0};
            const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, kStopCheck).count()));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    template <class Query>
    void Address(Query query, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        ip.clear();
        port = -1;
        if (query(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.ss_family != AF_INET) return;
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text) != nullptr) ip = text;
        port = ntohs(v4.sin_port);
    }

    socket_t sock_;
    const std::atomic<socket_t>& listener_;
    Clock::duration deadline_;
    Clock::time_point readUntil_{};
    mutable std::optional<Clock::time_point> writeUntil_;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace

// ---- static files ------------------------------------------------------------------------------

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page's files and the artwork, read once: requests name them by key, never by path.
std::map<std::string, StaticFile> LoadStaticFiles(const fs::path& webRoot, const fs::path& artwork) {
    std::map<std::string, StaticFile> files;
    files["/"] = {ReadWhole(webRoot / "index.html"), "text/html; charset=utf-8"};
    files["/app.js"] = {ReadWhole(webRoot / "app.js"), "text/javascript; charset=utf-8"};
    files["/style.css"] = {ReadWhole(webRoot / "style.css"), "text/css; charset=utf-8"};
    // The page's other modules, each by its own name.
    for (const fs::directory_entry& entry : fs::directory_iterator(webRoot))
        if (entry.is_regular_file() && entry.path().extension() == ".js")
            files["/" + entry.path().filename().string()] = {ReadWhole(entry.path()), "text/javascript; charset=utf-8"};
    for (const char* folder : {"icons", "cursors", "pictures"}) {
        const fs::path dir = artwork / folder;
        if (!fs::is_directory(dir)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".svg") continue;
            files["/" + std::string(folder) + "/" + entry.path().filename().string()] = {ReadWhole(entry.path()),
                                                                                         "image/svg+xml"};
        }
    }
    return files;
}

// ---- requests ----------------------------------------------------------------------------------

// The Content-Disposition of a download (RFC 6266): the name quoted for readers of the plain
// parameter, with what a quoted string cannot carry replaced, and the name itself in filename*,
// percent-encoded as UTF-8 (RFC 8187).
std::string AttachmentDisposition(const std::string& name) {
    constexpr std::string_view kAttrChars = "!#$&+-.^_`|~";  // besides letters and digits
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string plain;
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool printable = byte >= 0x20 && byte < 0x7f;
        plain += printable && c != '"' && c != '\\' ? c : '_';
        if (std::isalnum(byte) && byte < 0x80) {
            encoded += c;
        } else if (kAttrChars.find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xf];
        }
    }
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

// Reads a request's body into `body`, at most kMaxRequestBytes of it as the handler receives it
// (after any chunked transfer coding or compression is undone), so that no coding takes the
// body past the cap.
std::optional<Refusal> ReadCappedBody(const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& content, std::string& body) {
    if (request.is_multipart_form_data()) return Refusal{415, "an event is sent as JSON, not as a form"};
    bool tooLarge = false;
    const bool whole = content([&](const char* data, size_t length) {
        if (length > kMaxRequestBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (tooLarge || response.status == 413)
        return Refusal{
            413, "the request is larger than the " + std::to_string(kMaxRequestBytes) + " bytes the server takes"};
    if (!whole) return Refusal{400, "the request's body could not be read"};
    return std::nullopt;
}

bool DeadlineServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, svr_sock_, deadline_);
    bool served = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        if (!stream.nextRequest(std::chrono::seconds(keep_alive_timeout_sec_))) break;
        bool closed = false;
        closeAfterAnswer_ = false;
        served = process_request(stream, left == 1, closed, nullptr);
        if (!served || closed || closeAfterAnswer_) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace wb
