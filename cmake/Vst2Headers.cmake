# JUCE's VST2 wrapper includes pluginterfaces/vst2.x/{aeffect,aeffectx}.h. We map those names onto
# the system's fst headers (Debian's fst-dev) in a folder of the build tree; nothing is copied.
find_path(QUENTA_FST_INCLUDE_DIR pluginterfaces/fst/aeffectx.h
    PATHS /usr/include /usr/local/include
    NO_CMAKE_FIND_ROOT_PATH)
if(NOT QUENTA_FST_INCLUDE_DIR)
    message(FATAL_ERROR "The fst headers were not found: install Debian's fst-dev")
endif()

set(QUENTA_VST2_SDK_DIR "${CMAKE_BINARY_DIR}/vst2sdk")
file(MAKE_DIRECTORY "${QUENTA_VST2_SDK_DIR}/pluginterfaces/vst2.x")
if(NOT EXISTS "${QUENTA_VST2_SDK_DIR}/pluginterfaces/fst")
    file(CREATE_LINK "${QUENTA_FST_INCLUDE_DIR}/pluginterfaces/fst"
        "${QUENTA_VST2_SDK_DIR}/pluginterfaces/fst" SYMBOLIC)
endif()
foreach(header aeffect.h aeffectx.h)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/vst2/${header}.in"
        "${QUENTA_VST2_SDK_DIR}/pluginterfaces/vst2.x/${header}" COPYONLY)
endforeach()

juce_set_vst2_sdk_path("${QUENTA_VST2_SDK_DIR}")
