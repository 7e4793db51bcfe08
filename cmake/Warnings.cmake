# Warnings are errors in our own sources. JUCE's are not ours to fix (GCC 12 warns inside JUCE):
# JUCE's and the VST2 headers are system headers to what includes them, so their warnings are not
# shown, and JUCE's module sources keep their warnings as warnings wherever they are compiled
# (quenta_juce, the host, the null plug-in, the modules' format wrappers).

# quenta_juce_as_system(): JUCE's module targets (and the VST2 and VST3 header targets) hand their
# include paths on as system ones, and QUENTA_JUCE_SOURCES lists the C and C++ sources they add.
function(quenta_juce_as_system)
    get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    set(sources)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT target MATCHES "^juce_" OR NOT type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if(includes)
            set_property(TARGET ${target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${includes})
        endif()
        get_target_property(target_sources ${target} INTERFACE_SOURCES)
        if(target_sources)
            list(FILTER target_sources INCLUDE REGEX "\\.(c|cc|cpp|cxx|m|mm)$")
            list(APPEND sources ${target_sources})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES sources)
    set(QUENTA_JUCE_SOURCES "${sources}" PARENT_SCOPE)
endfunction()

# quenta_warnings_as_errors(<directory>): every target built in <directory> and below, but
# quenta_juce, fails on a warning in its own sources.
function(quenta_warnings_as_errors directory)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           AND NOT target STREQUAL "quenta_juce")
            set_property(TARGET ${target} PROPERTY COMPILE_WARNING_AS_ERROR ON)
            if(QUENTA_JUCE_SOURCES)
                set_source_files_properties(${QUENTA_JUCE_SOURCES} TARGET_DIRECTORY ${target}
                    PROPERTIES COMPILE_OPTIONS -Wno-error)
            endif()
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        quenta_warnings_as_errors("${subdirectory}")
    endforeach()
endfunction()
