# Writes a C++ source that holds the bytes of one file as an array.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<array name> -P embedfile.cmake
# The array and its size are defined in namespace Steinberg::Vst::EmbeddedData as
# <SYMBOL> and <SYMBOL>Size.

foreach(var INPUT OUTPUT SYMBOL)
	if(NOT DEFINED ${var})
		message(FATAL_ERROR "embedfile.cmake: ${var} is not set")
	endif()
endforeach()

file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hexLength)
math(EXPR size "${hexLength} / 2")
# Sixteen bytes a line keep the generated file readable in a diff.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
# (CMake's regular expressions have no counted repetition.)
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n\t" bytes "${bytes}")
get_filename_component(inputName "${INPUT}" NAME)

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${inputName} by embedfile.cmake; do not edit.
#include <cstddef>

namespace Steinberg {
namespace Vst {
namespace EmbeddedData {

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}Size;

const unsigned char ${SYMBOL}[] = {
	${bytes}
};
const std::size_t ${SYMBOL}Size = ${size};

} // namespace EmbeddedData
} // namespace Vst
} // namespace Steinberg
")
# Only touch the output when it changed, so dependents are not rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
