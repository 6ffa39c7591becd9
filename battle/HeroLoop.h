// The battle frame's walk over the party slots: every battle frame, each
// member gets the steps of the module's hero conditions in a fixed order.
#pragma once

void runHeroLoop();
