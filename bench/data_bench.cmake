# Benchmarks of the data layer and the synthetic database generator they (and others) use.
add_library(talveron_bench_data STATIC ${CMAKE_CURRENT_LIST_DIR}/synthetic_database.cpp)
target_link_libraries(talveron_bench_data PUBLIC talveron_data)
target_include_directories(talveron_bench_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
talveron_apply_warnings(talveron_bench_data)

add_executable(talveron_data_bench ${CMAKE_CURRENT_LIST_DIR}/data_bench.cpp)
target_link_libraries(talveron_data_bench PRIVATE talveron_bench_data benchmark::benchmark)
talveron_apply_warnings(talveron_data_bench)

add_executable(talveron_make_database ${CMAKE_CURRENT_LIST_DIR}/make_synthetic_database.cpp)
target_link_libraries(talveron_make_database PRIVATE talveron_bench_data)
talveron_apply_warnings(talveron_make_database)
