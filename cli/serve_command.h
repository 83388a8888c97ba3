// `curvewright serve [FILE.svg] [--port N]`: the web workbench on 127.0.0.1.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace cli {

struct ServeOptions {
    std::string file;
    int port = 0;
    std::string module;
    std::string preferences;
};

// Adds the subcommand to the program's parser; `options` receives what was given.
CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options);

// Serves until interrupted (SIGINT or SIGTERM). `programDir` holds the module, its resources and
// the page's files (web/). Returns the exit code.
int Serve(const ServeOptions& options, const std::filesystem::path& programDir);

}  // namespace cli
