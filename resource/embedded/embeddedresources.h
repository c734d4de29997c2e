#pragma once

#include <cstddef>

namespace Steinberg {
namespace Vst {

// A file that the module carries inside itself, compiled into it: the stand-in for a DATA
// resource of the same name, which only a Windows module has.
struct EmbeddedResource
{
	const char* name;
	const unsigned char* data;
	std::size_t size;
};

// The embedded file of this name, or null. Names are compared without regard to case, as
// Windows compares resource names.
const EmbeddedResource* findEmbeddedResource (const char* name);

} // namespace Vst
} // namespace Steinberg
