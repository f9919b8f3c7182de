// The real program in a run folder that lacks part of its data.
#include <gtest/gtest.h>

#include "support/missing_data.h"

namespace {

TEST(missing_data, the_program_runs_on_and_names_each_texture_it_could_not_load)
{
    for (int i = 0; i < missing_data_case_count; ++i) {
        const missing_data_case &c = missing_data_cases[i];
        expect_missing_data_outcome(c, x_run_with_missing_data(x_session{}, nullptr, c, 30000));
    }
}

}  // namespace
