// The opponent's hit on the player.
#pragma once

// The opponent's projectile reaches the player: damage, the player's guards and every secondary
// effect, the AP of the used row and the next phase.
void resolve_opponent_hit();
