// The web workbench's server on the loopback interface with the real module loaded, and a client
// of it, for the tests of tests/server/.
#pragma once

#include "server/web_server.h"
#include "support/text_file.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace cwtest {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr auto kPatience = std::chrono::seconds(20);  // far beyond any answer the server owes
constexpr int kClientTimeoutSeconds = 5;

constexpr const char* kThreeLines =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" viewBox="0 0 300 100">
  <path id="a" d="M 10,10 L 90,90" fill="none" stroke="#000"/>
  <path id="b" d="M 110,10 L 190,90" fill="none" stroke="#000"/>
  <path id="c" d="M 210,10 L 290,90" fill="none" stroke="#000"/>
</svg>
)";

class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("cw-server-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (server_) {
            server_->stop();
            serving_.join();
            server_.reset();
        }
        fs::remove_all(folder_);
    }

    // Serves `document` (written under `name`), or a new page when it is empty.
    void Start(const std::string& document = "", const std::string& name = "drawing.svg",
               std::function<void(wb::ServeSettings&)> adjust = {}) {
        wb::ServeSettings settings;
        settings.module = CW_MODULE_PATH;
        settings.preferences = folder_ / "preferences.json";
        settings.webRoot = CW_WEB_ROOT;
        settings.artwork = CW_ARTWORK;
        if (!document.empty()) {
            settings.document = folder_ / name;
            cwtest::WriteText(settings.document, document);
        }
        if (adjust) adjust(settings);
        server_ = std::make_unique<wb::WebServer>(settings);
        serving_ = std::thread([this] { server_->run(); });
    }

    int Port() const { return server_->port(); }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", Port());
        client.set_read_timeout(kClientTimeoutSeconds, 0);
        client.set_write_timeout(kClientTimeoutSeconds, 0);
        return client;
    }

    // Posts the event text; the answer's status and JSON body (null when there was no answer).
    std::pair<int, json> Post(const std::string& body) const {
        httplib::Client client = Client();
        const httplib::Result result = client.Post("/api/event", body, "application/json");
        if (!result) return {0, nullptr};
        return {result->status, json::parse(result->body, nullptr, false)};
    }
    std::pair<int, json> Post(const json& event) const { return Post(event.dump()); }

    // The frame's text as the server sends it.
    std::string PostText(const json& event) const {
        httplib::Client client = Client();
        const httplib::Result result = client.Post("/api/event", event.dump(), "application/json");
        return result ? result->body : std::string();
    }

    // GET /api/document, a delta from `since` when given; null when there was no answer.
    json DocumentAnswer(std::optional<uint64_t> since = std::nullopt) const {
        httplib::Client client = Client();
        const httplib::Result result =
            client.Get(since ? "/api/document?since=" + std::to_string(*since) : std::string("/api/document"));
        if (!result || result->status != 200) return nullptr;
        return json::parse(result->body, nullptr, false);
    }

    // The drawing as the server holds it, in the form it is saved in.
    std::string Drawing() const {
        httplib::Client client = Client();
        const httplib::Result result = client.Get("/api/document.svg");
        return result && result->status == 200 ? result->body : std::string();
    }

    fs::path folder_;
    std::unique_ptr<wb::WebServer> server_;
    std::thread serving_;
};

}  // namespace cwtest
