// The runner's check of a scenario's "DynRPG.ini" lines against the module's
// configuration keys. The module reads a key it does not know as nothing and
// says nothing; the runner names such lines and the key that was probably
// meant.
#pragma once

#include <string>
#include <vector>

#include "runner/Values.h"

namespace runner {

// One warning per line of the module's section whose key (the text before
// the first "=", as the module splits it) is none of the module's keys,
// with the nearest key by edit distance, upper and lower case alike. ini is
// a list of lines, an object of key: value, or the path of a file (relative
// to directory) whose section named section is read; empty lines and lines
// starting with ";" are left alone.
std::vector<std::string> iniKeyWarnings(const Json& ini, const std::string& directory, const std::string& section);

// The module's key nearest to a text: fewest single-character insertions,
// deletions and replacements, upper and lower case counted alike; the first
// of the table on a tie.
std::string nearestConfigKey(const std::string& text);

}  // namespace runner
