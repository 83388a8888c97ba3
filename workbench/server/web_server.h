// The web workbench's server: one document, one module, served on the loopback interface to the
// page in web/. A single host thread makes every call into the workbench and the module, as a
// real host's main thread does; HTTP requests post their event to it and wait for the frame that
// results (document, annotations, cursor, an open dialog). A modal dialog runs its loop on that
// thread and takes the page's dialog events from the same queue.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wb {

// Reading a request, and writing its answer, must each be over within this: plenty for the
// largest request over the loopback interface, short enough that clients that send or take their
// bytes slowly give their connection up soon.
inline constexpr std::chrono::milliseconds kRequestDeadline{10000};

struct ServeSettings {
    std::filesystem::path module;       // the plug-in module to load
    std::filesystem::path preferences;  // the preference store; empty: the default one
    std::filesystem::path document;     // the served file; empty: a new page, saved only by download
    std::filesystem::path webRoot;      // the page's static files (index.html, app.js, style.css)
    std::filesystem::path artwork;      // tool icons and cursors (icons/*.svg, cursors/*.svg)
    int port = 0;                       // 0: any free port
    std::chrono::milliseconds requestDeadline = kRequestDeadline;
};

// Requests larger than this are refused with 413: the largest SVG file the reader takes, plus
// room for the request's own JSON.
inline constexpr size_t kMaxRequestBytes = (32u << 20) + 4096;

class WebServer {
public:
    // Loads the module and the document on the host thread; throws wb::Error, SvgError or
    // FileError when either cannot be read, and Error when the port cannot be bound.
    explicit WebServer(ServeSettings settings);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    int port() const;
    // What the SVG reader made good in the served file ("file:line:column: what"); the page shows
    // them too.
    const std::vector<std::string>& warnings() const;
    std::string address() const;  // "http://127.0.0.1:PORT/"
    // Serves until stop() is called (from another thread or a signal handler's thread).
    void run();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wb
