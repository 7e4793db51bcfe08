# zlib from Debian's libz-mingw-w64-dev; libpng and libjpeg cross-built by scripts/build-mingw-deps.sh.
set(QUENTA_MINGW_DEPS "$ENV{QUENTA_MINGW_DEPS}" CACHE PATH "Prefix of the cross-built libpng and libjpeg")
if(NOT EXISTS "${QUENTA_MINGW_DEPS}/lib/libpng.a" OR NOT EXISTS "${QUENTA_MINGW_DEPS}/lib/libjpeg.a")
    message(FATAL_ERROR "QUENTA_MINGW_DEPS (${QUENTA_MINGW_DEPS}) holds no libpng/libjpeg: run scripts/build-mingw-deps.sh")
endif()

add_library(quenta_mingw_image_libs INTERFACE)
target_include_directories(quenta_mingw_image_libs BEFORE INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/mingw/include"
    "${QUENTA_MINGW_DEPS}/include")
target_link_libraries(quenta_mingw_image_libs INTERFACE
    "${QUENTA_MINGW_DEPS}/lib/libpng.a"
    "${QUENTA_MINGW_DEPS}/lib/libjpeg.a"
    /usr/x86_64-w64-mingw32/lib/libz.a)
