#include "serve_command.h"

#include "standard_output.h"

#include "server/web_server.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace cli {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;

constexpr const char* kModuleFileName = "curvewright-plugin.so";
constexpr const char* kResourceFolder = "curvewright-plugin.resources";
constexpr const char* kWebFolder = "web";

}  // namespace

CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options) {
    CLI::App* serve = app.add_subcommand("serve", "Serve the web workbench on 127.0.0.1 and print its address");
    serve->add_option("FILE", options.file, "The SVG file to edit (Save writes it back); default: an empty page")
        ->check(CLI::ExistingFile);
    serve->add_option("--port", options.port, "The port to listen on (default: any free port)")
        ->check(CLI::Range(1, 65535));
    serve->add_option("--module", options.module, "The plug-in module (default: curvewright-plugin.so beside this program)");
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
        wb::WebServer server(settings);
        for (const std::string& warning : server.warnings()) std::cerr << "curvewright: warning: " << warning << "\n";
        {
            // The server takes no request before run(): no module code runs meanwhile.
            const ProgramOutput output;
            std::cout << server.address() << std::endl;
            std::cout << "serving " << (options.file.empty() ? std::string("a new page") : options.file)
                      << "; Ctrl-C stops" << std::endl;
        }
        std::thread waiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        server.run();
        // Stopped otherwise than by a signal: wake the waiter.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        return kExitSuccess;
    } catch (const std::exception& error) {
        std::cerr << "curvewright: " << error.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace cli
