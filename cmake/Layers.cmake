# The program's layers, each a static library that links only the layers below it:
#   foundation -> foundation/gui, dsp, presets -> processor -> visualisation -> editor -> plugin/.
#
# A layer's sources include their headers from the repository root ("dsp/SurroundReverb.h"). A
# layer does not get the root itself on its include path, only a folder of the build tree that
# holds links to its own source folder; the layers below add theirs. So a header of a layer above
# is not found, and an include that points upward fails to build.

set(QUENTA_LAYER_INCLUDE_DIR "${CMAKE_BINARY_DIR}/layer-include")

# quenta_layer_include_root(<name> <folder> [EXCLUDE <child>...]): a folder under the build tree
# that shows <folder> of the repository at its own path, without the children named, for
# include_directories. Sets <name>_INCLUDE_ROOT.
function(quenta_layer_include_root name folder)
    cmake_parse_arguments(arg "" "" "EXCLUDE" ${ARGN})
    set(root "${QUENTA_LAYER_INCLUDE_DIR}/${name}")
    set(source "${PROJECT_SOURCE_DIR}/${folder}")
    set(view "${root}/${folder}")
    get_filename_component(parent "${view}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(arg_EXCLUDE)
        # The folder less a child that belongs to another layer: one link per remaining entry.
        # A link to the whole folder, left by a configure from before the child was excluded,
        # goes first, or the entries' links would be made inside the sources.
        if(IS_SYMLINK "${view}")
            file(REMOVE "${view}")
        endif()
        file(MAKE_DIRECTORY "${view}")
        file(GLOB entries RELATIVE "${source}" CONFIGURE_DEPENDS "${source}/*")
        foreach(entry IN LISTS entries)
            if(NOT entry IN_LIST arg_EXCLUDE AND NOT IS_SYMLINK "${view}/${entry}")
                file(CREATE_LINK "${source}/${entry}" "${view}/${entry}" SYMBOLIC)
            endif()
        endforeach()
    elseif(NOT IS_SYMLINK "${view}")
        file(CREATE_LINK "${source}" "${view}" SYMBOLIC)
    endif()
    set(${name}_INCLUDE_ROOT "${root}" PARENT_SCOPE)
endfunction()

# quenta_add_layer(<target> FOLDER <folder> [EXCLUDE <child>...] [SOURCES <file>...]
#                  [LAYERS <layer below>...])
# A layer library over the sources of <folder>. A layer without sources yet gets an empty one,
# so that the target exists for what is added to it.
function(quenta_add_layer target)
    cmake_parse_arguments(arg "" "FOLDER" "EXCLUDE;SOURCES;LAYERS" ${ARGN})
    if(NOT arg_SOURCES)
        set(arg_SOURCES "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp")
        file(CONFIGURE OUTPUT "${arg_SOURCES}" CONTENT "// No sources in this layer yet.\n")
    endif()
    add_library(${target} STATIC ${arg_SOURCES})
    quenta_layer_include_root(${target} "${arg_FOLDER}" EXCLUDE ${arg_EXCLUDE})
    target_include_directories(${target} PUBLIC "${${target}_INCLUDE_ROOT}")
    target_link_libraries(${target}
        PUBLIC
            ${arg_LAYERS}
            quenta_juce
            juce::juce_recommended_warning_flags)
    # As in the plug-in's modules, which export only their entry points.
    set_target_properties(${target} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()
