/*
 * Takes the section name and returns without reading or storing anything.
 */
#include "core/Config.h"

void loadConfigurationValues(const std::string& /*section*/) {}
