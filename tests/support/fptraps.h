#pragma once

// Division by zero, invalid operations and overflow trapped, as debugging builds of hosts run
// plug-ins (feenableexcept): the first one ends the test process, naming the case that raised
// it, where it would end the host.

#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace Steinberg {
namespace Vst {
namespace Test {

class FloatingPointTraps
{
public:
	static constexpr int kTrapped = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

	// context names the case; it must outlive the object.
	explicit FloatingPointTraps (const char* context)
	{
		caseName () = context;
		struct sigaction action {};
		action.sa_handler = onTrap;
		sigemptyset (&action.sa_mask);
		sigaction (SIGFPE, &action, &previous);
		feclearexcept (FE_ALL_EXCEPT);
		feenableexcept (kTrapped);
	}

	~FloatingPointTraps ()
	{
		fedisableexcept (kTrapped);
		sigaction (SIGFPE, &previous, nullptr);
	}

	FloatingPointTraps (const FloatingPointTraps&) = delete;
	FloatingPointTraps& operator= (const FloatingPointTraps&) = delete;

private:
	static const char*& caseName ()
	{
		static const char* name = "";
		return name;
	}

	static void onTrap (int)
	{
		// Only async-signal-safe calls here.
		constexpr char prefix[] = "floating-point exception trapped in: ";
		const char* name = caseName ();
		[[maybe_unused]] auto written = write (STDERR_FILENO, prefix, sizeof prefix - 1);
		written = write (STDERR_FILENO, name, std::strlen (name));
		written = write (STDERR_FILENO, "\n", 1);
		_exit (1);
	}

	struct sigaction previous {};
};

} // namespace Test
} // namespace Vst
} // namespace Steinberg
