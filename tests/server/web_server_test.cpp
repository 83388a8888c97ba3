// The web workbench's server as a hostile or careless client meets it: events with numbers the
// host cannot hold, bodies that are not UTF-8 or larger than the cap in any coding, paths that
// almost name a file, clients that drip their bytes. The real module is loaded.
#include "server/web_server.h"
#include "server_fixture.h"
#include "support/text_file.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using cwtest::kClientTimeoutSeconds;
using cwtest::kPatience;
using cwtest::kThreeLines;
using cwtest::WebServerTest;

// A connection of our own, to send what no well-behaved client would.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed the connection.
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Whether the server has answered or hung up (readable without waiting).
    bool heardBack() {
        pollfd watched{fd_, POLLIN, 0};
        return ::poll(&watched, 1, 0) > 0;
    }
    // Everything the server sends until it closes the connection or falls silent for `quiet`.
    std::string receive(std::chrono::milliseconds quiet = std::chrono::seconds(kClientTimeoutSeconds)) {
        std::string text;
        for (;;) {
            pollfd watched{fd_, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(quiet.count())) <= 0) return text;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return text;
            text.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    int fd_;
    bool connected_ = false;
};

std::string HostHeader(int port) { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

int StatusOf(const std::string& response) {
    if (response.rfind("HTTP/1.1 ", 0) != 0) return 0;
    return std::stoi(response.substr(9, 3));
}

// ---- numbers the host cannot hold -----------------------------------------------------------------

struct AbsurdEvent {
    const char* name;
    std::vector<json> before;  // brings the tool or dialog into place
    json event;
    int status;
    const char* error;  // part of the message; empty: no error
    std::vector<json> after = {};
};

json Pointer(const char* type, double x, double y) { return {{"type", type}, {"x", x}, {"y", y}}; }
json Tool(const char* title) { return {{"type", "tool"}, {"title", title}}; }

TEST_F(WebServerTest, NumbersTheHostCannotHoldAreRefusedAndTheDrawingStaysAsItWas) {
    Start(kThreeLines);
    constexpr double kBeyondFloat = 1e39;
    constexpr double kFarOut = 3e38;  // a float, but a circle or arc through it is not
    const std::vector<AbsurdEvent> cases = {
        {"an orient axis dragged beyond float range",
         {Tool("CWR Orient"), Pointer("down", 60, 60)},
         Pointer("drag", kBeyondFloat, kBeyondFloat),
         422,
         "\"x\"",
         {Pointer("up", 60, 60)}},
        {"a coordinate that is text", {}, {{"type", "move"}, {"x", "1"}, {"y", 1}}, 422, "\"x\""},
        {"a circle on a diameter out to the float limit",
         {Tool("CWR Circle by 2 or 3 points"), Pointer("down", 60, 60), Pointer("up", 60, 60),
          Pointer("down", kFarOut, kFarOut)},
         Pointer("up", kFarOut, kFarOut),
         200,
         ""},
        {"an arc whose radius is beyond float range",
         {Tool("CWR Arc center-start-end"), Pointer("move", 60, 60), Pointer("down", 60, 60), Pointer("up", 60, 60),
          Pointer("move", kFarOut, kFarOut), Pointer("down", kFarOut, kFarOut), Pointer("up", kFarOut, kFarOut),
          Pointer("move", 100, 300), Pointer("down", 100, 300)},
         Pointer("up", 100, 300),
         200,
         ""},
        {"modifier keys beyond 16 bits", {}, {{"type", "keys"}, {"mods", 65536}}, 422, "\"mods\""},
        {"negative modifier keys", {}, {{"type", "keys"}, {"mods", -1}}, 422, "\"mods\""},
        {"a zoom of 0",
         {},
         {{"type", "view"}, {"zoom", 0}, {"width", 100}, {"height", 100}, {"left", 0}, {"top", 100}},
         422,
         "zoom"},
        {"a zoom past 10000",
         {},
         {{"type", "view"}, {"zoom", 20000}, {"width", 100}, {"height", 100}, {"left", 0}, {"top", 100}},
         422,
         "zoom"},
        {"a view of no width",
         {},
         {{"type", "view"}, {"zoom", 1}, {"width", 0}, {"height", 100}, {"left", 0}, {"top", 100}},
         422,
         "pixels"},
        {"a view taller than any screen",
         {},
         {{"type", "view"}, {"zoom", 1}, {"width", 100}, {"height", 4294967300}, {"left", 0}, {"top", 100}},
         422,
         "\"height\""},
        {"a dialog item that wraps round to another",
         {{{"type", "menu"}, {"name", "HelpAboutCurvewright"}}},
         {{"type", "dialog"}, {"step", "press"}, {"item", 4294967297}},
         422,
         "\"item\"",
         {{{"type", "dialog"}, {"step", "press"}, {"item", 1}}}},
    };
    const std::string drawing = Drawing();
    ASSERT_FALSE(drawing.empty());
    const json revision = Post(json{{"type", "state"}}).second["revision"];
    for (const AbsurdEvent& c : cases) {
        SCOPED_TRACE(c.name);
        for (const json& step : c.before) ASSERT_EQ(Post(step).first, 200) << step;
        const auto [status, frame] = Post(c.event);
        EXPECT_EQ(status, c.status) << frame;
        if (*c.error != '\0') {
            EXPECT_NE(frame.value("error", std::string()).find(c.error), std::string::npos) << frame;
        } else {
            EXPECT_FALSE(frame.contains("error")) << frame;
        }
        EXPECT_EQ(frame["revision"], revision) << frame;
        EXPECT_EQ(Drawing(), drawing);
        for (const json& step : c.after) ASSERT_EQ(Post(step).first, 200) << step;
        EXPECT_EQ(Post(json{{"type", "escape"}}).first, 200);
    }
    EXPECT_EQ(Drawing(), drawing);
}

// Escape takes back a press in progress, and a drawing opened in the middle of one starts the
// tool afresh: in both, the first clicks after it make the arc they make in a new session.
TEST_F(WebServerTest, EscapeAndOpenLeaveNoGestureBehind) {
    Start(kThreeLines);
    const std::string drawing = Drawing();
    // The pointer moves to each point before it is pressed there, as on the page.
    std::vector<json> threeClicks;
    for (const auto& [x, y] : {std::pair{100, 50}, {200, 50}, {150, 80}})
        for (const char* type : {"move", "down", "up"}) threeClicks.push_back(Pointer(type, x, y));
    const auto arcMade = [&] {
        json frame;
        for (const json& event : threeClicks) frame = Post(event).second;
        return frame.value("undo", json()) == "Undo Arc" && Drawing() != drawing;
    };
    const std::vector<json> pressed = {
        Tool("CWR Arc by three points"), Pointer("move", 100, 50), Pointer("down", 100, 50), Pointer("drag", 200, 50),
        Pointer("up", 200, 50),          Pointer("move", 150, 80), Pointer("down", 150, 80), Pointer("drag", 160, 85)};
    for (const json& event : pressed) ASSERT_EQ(Post(event).first, 200) << event;
    const auto [status, escaped] = Post(json{{"type", "escape"}});
    EXPECT_EQ(status, 200);
    EXPECT_FALSE(escaped.contains("error")) << escaped;
    EXPECT_EQ(Drawing(), drawing);
    EXPECT_EQ(escaped.value("undo", json()), nullptr);
    EXPECT_TRUE(arcMade());

    for (const json& event : pressed) ASSERT_EQ(Post(event).first, 200) << event;
    const auto [openStatus, opened] = Post(json{{"type", "open"}, {"svg", kThreeLines}, {"name", "again.svg"}});
    EXPECT_EQ(openStatus, 200);
    EXPECT_FALSE(opened.contains("error")) << opened;
    EXPECT_EQ(opened.value("undo", json()), nullptr);
    EXPECT_TRUE(arcMade());
}

// A press or a release away from the pointer first moves it there, as a real pointer passes
// through every position: clicks sent without moves make the arc that clicks after moves make.
TEST_F(WebServerTest, PressesAwayFromThePointerMoveItThereFirst) {
    Start(kThreeLines);
    ASSERT_EQ(Post(Tool("CWR Arc by three points")).first, 200);
    const auto clicks = [&](std::vector<const char*> types) {
        for (const auto& [x, y] : {std::pair{100, 50}, {200, 50}, {150, 80}})
            for (const char* type : types) ASSERT_EQ(Post(Pointer(type, x, y)).first, 200) << type;
    };
    // The new path's id is fresh each time; its geometry is what counts.
    const auto arc = [&] { return std::regex_replace(Drawing(), std::regex("id=\"cw-path-[0-9]+\""), "id"); };
    clicks({"move", "down", "up"});
    const std::string moved = arc();
    ASSERT_EQ(Post(json{{"type", "undo"}}).first, 200);
    clicks({"down", "up"});
    EXPECT_EQ(arc(), moved);
}

// Undo and Redo with nothing to take back did nothing: they say so rather than answer success.
TEST_F(WebServerTest, UndoAndRedoWithNothingToTakeBackSaySo) {
    Start(kThreeLines);
    for (const auto& [type, message] :
         {std::pair{"undo", "there is nothing to undo"}, {"redo", "there is nothing to redo"}}) {
        const auto [status, frame] = Post(json{{"type", type}});
        EXPECT_EQ(status, 422) << type;
        EXPECT_EQ(frame.value("error", std::string()), message);
    }
}

TEST_F(WebServerTest, ABodyThatIsNotUtf8IsABadRequestWithAMessage) {
    Start();
    const auto [status, answer] = Post(std::string("{\"type\":\"state\",\"x\":\"\xff\xfe\"}"));
    EXPECT_EQ(status, 400);
    ASSERT_TRUE(answer.is_object()) << "the answer is JSON";
    EXPECT_NE(answer.value("error", std::string()).find("bad event"), std::string::npos) << answer;
}

// ---- routes ------------------------------------------------------------------------------------

TEST_F(WebServerTest, FilesAreServedByTheirExactPathOnly) {
    Start();
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/app.js", 200},           {"/appXjs", 404},           {"/style.css", 200}, {"/styleXcss", 404},
        {"/api/document.svg", 200}, {"/api/documentXsvg", 404}, {"/", 200},          {"/app.js/", 404},
    };
    httplib::Client client = Client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result result = client.Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
    }
}

TEST_F(WebServerTest, TheDownloadNamesTheServedFileQuotedAndEncoded) {
    Start(kThreeLines, "say \"hi\" \xc3\xbc.svg");
    // Read raw: the library's client undoes percent-encoding in the header values it parses.
    RawConnection connection(Port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(
        connection.send("GET /api/document.svg HTTP/1.1\r\n" + HostHeader(Port()) + "Connection: close\r\n\r\n"));
    const std::string response = connection.receive();
    EXPECT_EQ(StatusOf(response), 200);
    EXPECT_NE(response.find("\r\nContent-Disposition: attachment; filename=\"say _hi_ __.svg\"; "
                            "filename*=UTF-8''say%20%22hi%22%20%C3%BC.svg\r\n"),
              std::string::npos)
        << response.substr(0, response.find("\r\n\r\n"));
}

// ---- bodies and connections ----------------------------------------------------------------------

// A request from another site is refused before its body is read: the answer ends the
// connection, so a client does not send its next request where the unread body still waits.
TEST_F(WebServerTest, ARefusedRequestEndsItsConnection) {
    Start();
    RawConnection connection(Port());
    ASSERT_TRUE(connection.connected());
    const std::string body = R"({"type":"undo"})";
    ASSERT_TRUE(connection.send("POST /api/event HTTP/1.1\r\n" + HostHeader(Port()) +
                                "Origin: http://attacker.example\r\nContent-Type: application/json\r\n"
                                "Content-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body));
    const std::string response = connection.receive(std::chrono::milliseconds(500));
    EXPECT_EQ(StatusOf(response), 403);
    EXPECT_NE(response.find("\r\nConnection: close\r\n"), std::string::npos)
        << response.substr(0, response.find("\r\n\r\n"));
    // And the server ends it: a request sent after it anyway is never read as a continuation.
    connection.send("GET / HTTP/1.1\r\n" + HostHeader(Port()) + "\r\n");
    EXPECT_EQ(connection.receive(std::chrono::milliseconds(500)), "");
}

TEST_F(WebServerTest, AChunkedBodyStopsAtTheCap) {
    Start();
    RawConnection connection(Port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("POST /api/event HTTP/1.1\r\n" + HostHeader(Port()) +
                                "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    // Twice the cap in chunks of 1 MiB, then the end: a server that reads it all answers 400 for
    // the JSON it cannot parse.
    const std::string chunk = "100000\r\n" + std::string(1u << 20, ' ') + "\r\n";
    for (size_t sent = 0; sent < 2 * wb::kMaxRequestBytes && !connection.heardBack(); sent += 1u << 20)
        if (!connection.send(chunk)) break;
    connection.send("0\r\n\r\n");
    EXPECT_EQ(StatusOf(connection.receive()), 413);
}

TEST_F(WebServerTest, ClientsThatDripTheirBytesLeaveThePageAnswered) {
    Start();
    // More than the library's own worker pool on any machine this runs on.
    constexpr int kDrippers = 32;
    std::vector<std::unique_ptr<RawConnection>> drippers;
    for (int i = 0; i < kDrippers; ++i) {
        drippers.push_back(std::make_unique<RawConnection>(Port()));
        ASSERT_TRUE(drippers.back()->connected());
        ASSERT_TRUE(drippers.back()->send("GET / HTTP/1.1\r\nX-Slow: "));
    }
    httplib::Client client = Client();
    const httplib::Result page = client.Get("/");
    ASSERT_TRUE(page) << "the page is not answered while slow clients hold connections";
    EXPECT_EQ(page->status, 200);
}

TEST_F(WebServerTest, AClientThatDripsItsRequestIsCutOffAtTheDeadline) {
    Start("", "", [](wb::ServeSettings& settings) { settings.requestDeadline = std::chrono::milliseconds(300); });
    RawConnection connection(Port());
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\nX-Slow: "));
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    bool cutOff = false;
    while (!cutOff && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cutOff = connection.heardBack() || !connection.send("x");
    }
    EXPECT_TRUE(cutOff) << "the server still reads a request that has dripped for " << kPatience.count() << " s";
}

// ---- selection ---------------------------------------------------------------------------------

TEST_F(WebServerTest, SelectTakesTheNamedArtAddsToItAndToggles) {
    Start(kThreeLines);
    const struct {
        json event;
        std::vector<std::string> selection;
    } steps[] = {
        {{{"type", "select"}, {"ids", {"a", "c", "nothing"}}}, {"a", "c"}},
        {{{"type", "select"}, {"ids", {"b"}}, {"add", true}}, {"a", "b", "c"}},
        {{{"type", "select"}, {"ids", {"a", "b"}}, {"add", true}, {"toggle", true}}, {"c"}},
        {{{"type", "select"}, {"ids", json::array()}}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event.dump());
        const auto [status, frame] = Post(step.event);
        ASSERT_EQ(status, 200) << frame;
        EXPECT_EQ(frame["selection"].get<std::vector<std::string>>(), step.selection);
    }
}

}  // namespace
