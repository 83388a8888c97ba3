#include "serve_command.h"

#include "standard_output.h"

#include "server/web_server.h"

#include <pthread.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace cli {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;

constexpr const char* kModuleFileName = "curvewright-plugin.so";
constexpr const char* kResourceFolder = "curvewright-plugin.resources";
constexpr const char* kWebFolder = "web";

// After a stop signal the server has this long to finish its requests and shut the module down;
// a host thread stuck in a call (a save to a FIFO that no one reads) does not keep it running.
constexpr auto kStopGrace = std::chrono::seconds(2);

// Ends the process as the signal itself would have, through its present disposition: a save in
// progress removes its temporary file first (io/file_io.h). Exits if the signal is ignored.
[[noreturn]] void EndBySignal(int signal) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace

CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options) {
    CLI::App* serve = app.add_subcommand("serve", "Serve the web workbench on 127.0.0.1 and print its address");
    serve->add_option("FILE", options.file, "The SVG file to edit (Save writes it back); default: an empty page")
        ->check(CLI::ExistingFile);
    serve->add_option("--port", options.port, "The port to listen on (default: any free port)")
        ->check(CLI::Range(1, 65535));
    serve->add_option("--module", options.module,
                      "The plug-in module (default: curvewright-plugin.so beside this program)");
    serve->add_option("--preferences", options.preferences,
                      "The preference store (default: $CURVEWRIGHT_PREFERENCES, else the user's configuration folder)");
    return serve;
}

int Serve(const ServeOptions& options, const std::filesystem::path& programDir) {
    // The signals are taken by one waiting thread, so that stopping never runs inside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    wb::ServeSettings settings;
    settings.module = options.module.empty() ? programDir / kModuleFileName : std::filesystem::path(options.module);
    settings.preferences = options.preferences;
    settings.document = options.file.empty() ? std::filesystem::path() : std::filesystem::absolute(options.file);
    settings.webRoot = programDir / kWebFolder;
    settings.artwork = programDir / kResourceFolder;
    settings.port = options.port;
    try {
        std::optional<wb::WebServer> server(std::in_place, settings);
        for (const std::string& warning : server->warnings()) std::cerr << "curvewright: warning: " << warning << "\n";
        {
            // The server takes no request before run(): no module code runs meanwhile.
            const ProgramOutput output;
            std::cout << server->address() << std::endl;
            std::cout << "serving " << (options.file.empty() ? std::string("a new page") : options.file)
                      << "; Ctrl-C stops" << std::endl;
        }
        std::mutex lock;
        std::condition_variable changed;
        bool stopAsked = false;  // the waiter has called stop: the server may go
        bool finished = false;   // the server is gone, its host thread ended
        std::thread waiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server->stop();
            std::unique_lock held(lock);
            stopAsked = true;
            changed.notify_all();
            if (!changed.wait_for(held, kStopGrace, [&] { return finished; })) EndBySignal(signal);
        });
        server->run();
        // Stopped otherwise than by a signal: wake the waiter.
        pthread_kill(waiter.native_handle(), SIGTERM);
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return stopAsked; });
        }
        server.reset();
        {
            std::lock_guard held(lock);
            finished = true;
        }
        changed.notify_all();
        waiter.join();
        return kExitSuccess;
    } catch (const std::exception& error) {
        std::cerr << "curvewright: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace cli
