// The opponent's command choice: its own state across decisions.
#pragma once

struct AiState {
    int ai_ap_boost_score = 0;  // the score of 28; rolled 10..40 at each battle set-up
};

extern AiState ai;
