# Strict warnings for every target of ours, applied through talveron_apply_warnings().
function(talveron_apply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
