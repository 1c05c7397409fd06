# The batch tool end to end: reading the database and the samples, every sample, the output.
add_executable(talveron_batch_bench ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp)
target_link_libraries(talveron_batch_bench PRIVATE talveron_batch talveron_bench_data
    benchmark::benchmark)
talveron_apply_warnings(talveron_batch_bench)
