// The battle scene's steps: entering a battle, every frame of it and leaving
// it, each an ordered list of calls into the features' files.
#pragma once

void enterBattle();
void runBattleFrame();
void leaveBattle();
