// The battle's end.
#include "battle_end.h"

void check_battle_end() {}
