// Counts malloc, calloc and realloc through the linker's --wrap option, which
// reroutes the calls of every object linked into the test executable.

#include <cstddef>

namespace Steinberg {
namespace Vst {
namespace Test {
void noteAllocation ();
} // namespace Test
} // namespace Vst
} // namespace Steinberg

extern "C" {

void* __real_malloc (std::size_t size);
void* __real_calloc (std::size_t count, std::size_t size);
void* __real_realloc (void* memory, std::size_t size);

void* __wrap_malloc (std::size_t size)
{
	Steinberg::Vst::Test::noteAllocation ();
	return __real_malloc (size);
}

void* __wrap_calloc (std::size_t count, std::size_t size)
{
	Steinberg::Vst::Test::noteAllocation ();
	return __real_calloc (count, size);
}

void* __wrap_realloc (void* memory, std::size_t size)
{
	Steinberg::Vst::Test::noteAllocation ();
	return __real_realloc (memory, size);
}

} // extern "C"
