// The battle frame's walk over the monster slots: every battle frame, each
// visible monster gets the steps of the module's monster conditions and of
// the HP it lost since the previous frame, in a fixed order.
#pragma once

void runMonsterLoop();
