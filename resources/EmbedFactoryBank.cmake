# cmake -DINPUT=<bank.xml> -DOUTPUT=<file.cpp> -P EmbedFactoryBank.cmake
# Writes a source file that holds the bank's bytes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f],)" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.new"
"// Generated from resources/FactoryPresets.xml by resources/EmbedFactoryBank.cmake.
#include \"resources/FactoryPresetBank.h\"

namespace
{
const unsigned char bank[] = {
    ${bytes}0x00
};
} // namespace

const char* const factoryPresetBankData = reinterpret_cast<const char*> (bank);
const int factoryPresetBankSize = ${size};
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
