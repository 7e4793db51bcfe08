# JUCE's modules and the settings they are compiled with. Every target that compiles JUCE's module
# sources takes both from quenta_use_juce_modules, so the plug-in, the null plug-in (whose wrappers
# must do the same work), the tools and the tests agree on them.

set(QUENTA_JUCE_MODULES
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_dsp
    juce::juce_gui_basics
    juce::juce_gui_extra)

set(QUENTA_JUCE_DEFINITIONS
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JUCE_MODAL_LOOPS_PERMITTED=1)

# quenta_use_juce_modules(<target>): <target> compiles JUCE's modules (their sources come with the
# module targets, so exactly one target per binary may call this) with the settings above, which
# it also hands on to what links it.
function(quenta_use_juce_modules target)
    target_compile_features(${target} PUBLIC cxx_std_17)
    target_compile_definitions(${target} PUBLIC ${QUENTA_JUCE_DEFINITIONS})
    target_link_libraries(${target}
        PRIVATE
            ${QUENTA_JUCE_MODULES}
        PUBLIC
            juce::juce_recommended_config_flags)
    # Debian's JUCE uses the system's image libraries; the cross build has its own.
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_libraries(${target} PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
        target_link_libraries(${target} PRIVATE quenta_mingw_image_libs)
    endif()
endfunction()

# quenta_juce: JUCE's modules compiled once for the layers, their tests and the tools built on them.
# It links the modules privately (their sources must not be compiled again by what links it) and
# exports their include paths and definitions instead.
add_library(quenta_juce STATIC)
quenta_use_juce_modules(quenta_juce)
target_link_libraries(quenta_juce PRIVATE juce::juce_recommended_warning_flags)
# JUCE's accessibility names the application after the plug-in when it is compiled into one.
target_compile_definitions(quenta_juce PRIVATE JucePlugin_Name="${QUENTA_PRODUCT_NAME}")
target_compile_definitions(quenta_juce INTERFACE
    $<FILTER:$<TARGET_PROPERTY:quenta_juce,COMPILE_DEFINITIONS>,EXCLUDE,^JucePlugin_>)
# As system headers: JUCE's warnings are not ours (cmake/Warnings.cmake).
target_include_directories(quenta_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:quenta_juce,INCLUDE_DIRECTORIES>)
set_target_properties(quenta_juce PROPERTIES
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
