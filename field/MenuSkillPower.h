// The main menu's skill power: while a skill's target is chosen in the menu,
// its "!2!" attributes set its power from the member the cursor points at (or
// the party's averages); the power from before is given back when the choice
// ends or the menu is left. The power it saved is kept in the menu's use
// record (battle/Statistics.h).
#pragma once

// Every main-menu frame.
void updateMenuSkillPower();
// Gives a skill changed by the menu its power back (the menu is left).
void restoreMenuSkillPower();
