/*
 * Counts the heap allocations of one thread while an AllocationCounter lives: the constructor
 * zeroes a thread-local count and sets a thread-local flag, the destructor clears the flag, and
 * noteAllocation adds one only while the flag is set. Every replacement operator new goes through
 * allocate, which notes the call before asking malloc or aligned_alloc for memory. Every operator
 * delete hands the pointer to free.
 */
#include "allocationcounter.h"

#include <cstdlib>
#include <new>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;

} // namespace

void noteAllocation ()
{
	if (counting)
		++allocations;
}

AllocationCounter::AllocationCounter ()
{
	allocations = 0;
	counting = true;
}

AllocationCounter::~AllocationCounter ()
{
	counting = false;
}

std::size_t AllocationCounter::count () const
{
	return allocations;
}

} // namespace Test
} // namespace Vst
} // namespace Steinberg

//------------------------------------------------------------------------
// Replacements of the global allocation functions, counting each call.
namespace {

void* allocate (std::size_t size)
{
	Steinberg::Vst::Test::noteAllocation ();
	// A zero-size request asks malloc for one byte, so new still returns a distinct non-null
	// pointer. The call is counted even when malloc then fails.
	if (void* memory = std::malloc (size ? size : 1))
		return memory;
	throw std::bad_alloc ();
}

void* allocate (std::size_t size, std::align_val_t alignment)
{
	Steinberg::Vst::Test::noteAllocation ();
	const auto align = static_cast<std::size_t> (alignment);
	// aligned_alloc wants a size that is a multiple of the alignment: size 10 at alignment 16
	// gives (10 + 15) / 16 * 16 = 16, and size 0 rounds to 0, so the alignment itself is
	// requested.
	const std::size_t rounded = (size + align - 1) / align * align;
	if (void* memory = std::aligned_alloc (align, rounded ? rounded : align))
		return memory;
	throw std::bad_alloc ();
}

} // namespace

void* operator new (std::size_t size)
{
	return allocate (size);
}

void* operator new[] (std::size_t size)
{
	return allocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
	try
	{
		return allocate (size);
	}
	catch (...)
	{
		return nullptr;
	}
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
	try
	{
		return allocate (size);
	}
	catch (...)
	{
		return nullptr;
	}
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
	return allocate (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
	return allocate (size, alignment);
}

void operator delete (void* memory) noexcept
{
	// Every form frees alike, since every block came from malloc or aligned_alloc.
	std::free (memory);
}

void operator delete[] (void* memory) noexcept
{
	std::free (memory);
}

void operator delete (void* memory, std::size_t) noexcept
{
	std::free (memory);
}

void operator delete[] (void* memory, std::size_t) noexcept
{
	std::free (memory);
}

void operator delete (void* memory, std::align_val_t) noexcept
{
	std::free (memory);
}

void operator delete[] (void* memory, std::align_val_t) noexcept
{
	std::free (memory);
}

void operator delete (void* memory, std::size_t, std::align_val_t) noexcept
{
	std::free (memory);
}

void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept
{
	std::free (memory);
}
