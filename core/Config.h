// Configuration values read from the module's section of "DynRPG.ini".
#pragma once

#include <string>

struct Configuration {};

// Reads the section named by the module's name and sets every value.
void loadConfigurationValues(const std::string& section);
