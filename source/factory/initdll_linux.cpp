// InitDll and ExitDll on Linux.
//
// Linux hosts load the module through the SDK's ModuleEntry/ModuleExit (linuxmain.cpp), which
// count their calls and run the module hooks on the first entry and the last exit. The SDK
// offers InitDll/ExitDll on Windows only; here they join the same count, so a host may call
// either pair, or both, in any number and order without running the hooks twice or tearing
// them down while another caller still holds the module. Both always report success.

#include "pluginterfaces/base/fplatform.h"

#include <dlfcn.h>

extern "C" {
SMTG_EXPORT_SYMBOL bool ModuleEntry (void* sharedLibraryHandle);
SMTG_EXPORT_SYMBOL bool ModuleExit (void);
}

namespace {

// Entries made through InitDll that ExitDll has not yet undone. An ExitDll without a matching
// InitDll has nothing to undo and must not disturb the count of ModuleEntry's callers.
int initDllCount {0};

// ModuleEntry wants this library's dlopen handle: the editor finds the bundle's Resources
// folder through it. The handle stays valid while the module is loaded, which the caller of
// InitDll guarantees, so the extra reference that RTLD_NOLOAD takes is given back at once.
void* ownLibraryHandle ()
{
	Dl_info info {};
	if (dladdr (reinterpret_cast<void*> (&ownLibraryHandle), &info) == 0 || !info.dli_fname)
		return nullptr;
	void* handle = dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
	if (handle)
		dlclose (handle);
	return handle;
}

} // anonymous

extern "C" {

SMTG_EXPORT_SYMBOL bool InitDll ()
{
	++initDllCount;
	return ModuleEntry (ownLibraryHandle ());
}

SMTG_EXPORT_SYMBOL bool ExitDll ()
{
	if (initDllCount == 0)
		return true;
	--initDllCount;
	return ModuleExit ();
}

} // extern "C"
