// `curvewright serve` ends on SIGTERM or SIGINT whatever its host thread is doing, here blocked
// in a save to a FIFO that no one reads.
#include "cli/cli_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>

#include <chrono>
#include <string>
#include <thread>

namespace cwtest {
namespace {

constexpr auto kPatience = std::chrono::seconds(30);  // far beyond the server's grace period
constexpr auto kPoll = std::chrono::milliseconds(20);

class ServeSignal : public CurvewrightRun {
protected:
    // Starts the server on lines.svg; its address's port, or 0.
    int StartServer() {
        const fs::path out = Path("serve.out");
        fs::remove(out);
        server_ = ::fork();
        if (server_ == 0) {
            ::chdir(folder_.c_str());
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
            ::execl(CW_CURVEWRIGHT, CW_CURVEWRIGHT, "serve", "lines.svg", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < giveUp) {
            const std::string text = ReadText(out);
            if (const size_t colon = text.rfind(':', text.find('\n')); text.find('\n') != std::string::npos)
                return std::stoi(text.substr(colon + 1));
            std::this_thread::sleep_for(kPoll);
        }
        return 0;
    }

    // Waits for the server to end; its wait status, or -1 when it outlived the patience (it is
    // killed then).
    int AwaitEnd() {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        int status = 0;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (::waitpid(server_, &status, WNOHANG) == server_) {
                server_ = -1;
                return status;
            }
            std::this_thread::sleep_for(kPoll);
        }
        ::kill(server_, SIGKILL);
        ::waitpid(server_, &status, 0);
        server_ = -1;
        return -1;
    }

    void TearDown() override {
        if (server_ > 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
        CurvewrightRun::TearDown();
    }

    pid_t server_ = -1;
};

// Sends the event and leaves the connection open without waiting for the answer.
int PostWithoutWaiting(int port, const std::string& event) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    const std::string request =
        "POST /api/event HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(event.size()) + "\r\n\r\n" + event;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return fd;
}

TEST_F(ServeSignal, AStopSignalEndsTheServerWhileItsHostThreadIsStuckInASave) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove(Path("lines.svg"));
        fs::copy_file(fs::path(CW_CLI_FIXTURES) / "lines.svg", Path("lines.svg"));
        const int port = StartServer();
        ASSERT_GT(port, 0);
        // The served file becomes a FIFO: Save opens it for writing and waits for a reader.
        fs::remove(Path("lines.svg"));
        ASSERT_EQ(::mkfifo(Path("lines.svg").c_str(), 0644), 0);
        const int save = PostWithoutWaiting(port, R"({"type":"save"})");
        ASSERT_GE(save, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the save reaches the FIFO
        ::kill(server_, signal);
        const int status = AwaitEnd();
        EXPECT_NE(status, -1) << "the server did not end on the signal";
        ::close(save);
    }
}

}  // namespace
}  // namespace cwtest
