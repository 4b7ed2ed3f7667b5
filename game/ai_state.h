// The opponent's command choice: its own state across decisions.
#pragma once

constexpr int AI_ROW_COUNT = 10;

struct AiState {
    int ai_score[AI_ROW_COUNT] = {};      // each row's score in the last decision
    int ai_best_mark[AI_ROW_COUNT] = {};  // 1 for the rows that share the best score
    int ai_zero_score_count = 0;          // 10: nothing worth using, the opponent passed
    int ai_ap_boost_score = 0;  // the score of 28; rolled 10..40 at each battle set-up
};

extern AiState ai;
