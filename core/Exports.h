// The callbacks the plugin loader calls, exported undecorated.
#pragma once

#include <cstdint>

#include "engine/Records.h"

extern "C" {
extern unsigned char linkVersion[4];
// pluginName names the configuration section to read, and null is taken as an empty name. The
// result is true whether or not values were loaded.
bool onStartup(char* pluginName);
void onInitFinished();
void onInitTitleScreen();
void onFrame(int32_t scene);
// False only when a command handled the comment.
bool onComment(const char* text, const ParsedComment* parsed);
bool onDoBattlerAction(Battler* battler, bool firstTry);
bool onBattlerActionDone(Battler* battler, bool success);
bool onBattlerDrawn(Battler* battler, bool isMonster, int32_t id);
bool onBattleStatusWindowDrawn(int32_t x, int32_t selection, bool selActive, bool isTargetSelection, bool isVisible);
void onExit();
}
