#pragma once
// What tests read off a map transfer's result: whether it went through,
// with its reasons in the failure message when it did not.
#include <gtest/gtest.h>

#include <string>

#include "world/map_files.h"

inline const char *outcome_name(map_outcome outcome)
{
    return outcome == map_done ? "done" : outcome == map_refused ? "refused" : "failed part-way";
}

inline std::string result_text(const map_result &r)
{
    return std::string(outcome_name(r.outcome)) + " \"" + r.reason + "\", companion " +
           (r.companion_kept ? "kept" : "not kept") + " \"" + r.companion_reason + "\"";
}

// Done, the companion (if any) whole, nothing to say.
inline ::testing::AssertionResult transferred(const map_result &r)
{
    if (r.outcome == map_done && r.reason[0] == '\0' && r.companion_reason[0] == '\0')
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result_text(r);
}
