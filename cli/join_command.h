// `curvewright join`: the Join Paths command as a batch job on an SVG file.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

namespace cli {

struct JoinSubcommand {
    CLI::App* command = nullptr;
    std::function<int()> run;  // once the arguments are parsed; returns the exit code
};

JoinSubcommand AddJoinSubcommand(CLI::App& app);

}  // namespace cli
