// The opponent's command choice.
#include "opponent_choice.h"

void choose_opponent_command() {}
