// The interpreter of event-comment commands: the game's event scripts drive
// the module through the command name and parameters of an event comment.
#pragma once

#include <string>
#include <vector>

#include "engine/Records.h"

struct CommentState {
    // The command name of the comment being interpreted; each call replaces it.
    std::string commentCommand;
};

// Runs the first of the 30 commands whose name equals the comment's command
// name. False when one matched (the comment is handled), true otherwise.
bool runComment(const ParsedComment* parsed);

// The 30 command names in the order they are compared (for the reference
// documentation's check).
std::vector<std::string> commentCommandNames();
