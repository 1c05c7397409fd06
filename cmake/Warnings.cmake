# Strict warnings for every target of ours, applied through talveron_apply_warnings(). Warnings
# are errors only where we build to develop and check (the presets turn TALVERON_WERROR on): a
# packager's or a user's plain build must not stop at a new compiler's new warning.
function(talveron_apply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(TALVERON_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
