#pragma once

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/vsttypes.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Steinberg {
namespace Vst {
namespace Test {

// The text of a String128, narrowed to 8 bits.
std::string ascii (const String128 string);

// A zero-terminated UTF-16 copy of an 8-bit text, as hosts hand it over.
class Text16
{
public:
	explicit Text16 (const char* text) { UString (buffer, 128).fromAscii (text); }
	explicit Text16 (const char16_t* text) { UString (buffer, 128).assign (text); }
	operator TChar* () { return buffer; }

private:
	String128 buffer;
};

// One 4-byte field of a state record.
struct Field
{
	bool isInt;
	int32 i;
	float f;
};
inline Field I (int32 v) { return {true, v, 0.f}; }
inline Field F (float v) { return {false, 0, v}; }

// The fields written little-endian, as the processors write them.
std::vector<char> recordBytes (std::initializer_list<Field> fields);

// A stream holding the first `length` bytes of `bytes` (all of them when negative),
// positioned at its start.
IPtr<MemoryStream> streamOf (const std::vector<char>& bytes, int32 length = -1);

} // namespace Test
} // namespace Vst
} // namespace Steinberg
