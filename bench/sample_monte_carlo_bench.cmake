# The batch tool's Monte Carlo draws on 1 to 15 threads, and the cost of the σ kinds and a suite.
add_executable(talveron_sample_monte_carlo_bench
    ${CMAKE_CURRENT_LIST_DIR}/sample_monte_carlo_bench.cpp)
target_link_libraries(talveron_sample_monte_carlo_bench PRIVATE talveron_batch talveron_bench_data
    benchmark::benchmark)
talveron_apply_warnings(talveron_sample_monte_carlo_bench)
