#pragma once

#include <cstddef>

namespace Steinberg {
namespace Vst {
namespace Test {

// Counts the heap allocations made on the current thread while it lives:
// every form of operator new, and malloc, calloc and realloc called from code
// that is linked statically into the test (the processors and the SDK).
class AllocationCounter
{
public:
	AllocationCounter ();
	~AllocationCounter ();
	AllocationCounter (const AllocationCounter&) = delete;
	AllocationCounter& operator= (const AllocationCounter&) = delete;

	std::size_t count () const;
};

} // namespace Test
} // namespace Vst
} // namespace Steinberg
