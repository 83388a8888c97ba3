#include "commands/join_paths_command.h"

#include <algorithm>
#include <iterator>

namespace MenuCommands {

namespace {

// The host enables the item by these words; their meaning is the host's.
constexpr int32_t kAutoUpdateCriteria[6] = {0, 0, 0x18000000, 0, 0, 0};

}  // namespace

bool JoinPathsCommand::autoUpdateCriteria(int32_t (&criteria)[6]) {
    std::copy(std::begin(kAutoUpdateCriteria), std::end(kAutoUpdateCriteria), criteria);
    return true;
}

void JoinPathsCommand::go(CWMenuMessage* /*message*/) {}

void JoinPathsCommand::registerAction(CWHostMessage* /*message*/) {}

void JoinPathsCommand::doAction(CWActionMessage* /*message*/) {}

}  // namespace MenuCommands
