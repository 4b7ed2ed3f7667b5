// The battle's end: the lifeline, victory, defeat and stalemate.
#pragma once

void check_battle_end();
