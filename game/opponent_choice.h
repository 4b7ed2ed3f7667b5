// The opponent's command choice: it thinks, scores its ten rows and picks one or passes.
#pragma once

void choose_opponent_command();
