// The module's load and unload steps and the small lifecycle callbacks.
#pragma once

void moduleLoad();
void moduleUnload();
bool moduleLoaded();

void initFinished();
void initTitleScreen();
void exitModule();
