// A fresh stand-in game and a freshly loaded module for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/Exports.h"
#include "core/Lifecycle.h"
#include "core/Module.h"
#include "engine/Engine.h"
#include "standin/StandIn.h"

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::start(gameFolder());
        moduleLoad();
    }
    void TearDown() override {
        moduleUnload();
        standin::stop();
    }
    virtual std::string gameFolder() { return "."; }
    standin::World& w() { return standin::world(); }
};
