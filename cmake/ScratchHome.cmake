# Every test and benchmark run gets a home of its own in the build tree: the plug-in writes its user
# presets, preset packs and shared settings under the home, JUCE and fontconfig their caches, wine its
# prefix links; none of it may reach the user's own home. One folder per test, so that tests running
# side by side never share a settings file.
set(QUENTA_SCRATCH_HOME_ROOT "${CMAKE_BINARY_DIR}/test-home")

# quenta_scratch_environment(<variable> <folder>): the ENVIRONMENT list for a test whose home is
# <folder> under the root: HOME and the XDG base folders inside it (the user's own XDG settings
# would point outside it).
function(quenta_scratch_environment variable folder)
    set(home "${QUENTA_SCRATCH_HOME_ROOT}/${folder}")
    set(${variable}
        "HOME=${home}"
        "XDG_CONFIG_HOME=${home}/.config"
        "XDG_DATA_HOME=${home}/.local/share"
        "XDG_STATE_HOME=${home}/.local/state"
        "XDG_CACHE_HOME=${home}/.cache"
        PARENT_SCOPE)
endfunction()

# quenta_scratch_home(<test>...): sets the scratch environment on tests made with add_test.
function(quenta_scratch_home)
    foreach(test IN LISTS ARGN)
        quenta_scratch_environment(environment "${test}")
        file(MAKE_DIRECTORY "${QUENTA_SCRATCH_HOME_ROOT}/${test}")
        set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
endfunction()
