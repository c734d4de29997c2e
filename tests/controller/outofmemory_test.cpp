#include "zkpcontr.h"
#include "zkscontr.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// How many more nothrow allocations succeed; negative: all of them.
int nothrowLeft = -1;

} // namespace

// The controllers allocate their own objects with the nothrow form, which this replacement lets
// fail on demand; every other allocation is left alone.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
	if (nothrowLeft == 0)
		return nullptr;
	if (nothrowLeft > 0)
		--nothrowLeft;
	try
	{
		return ::operator new (size);
	}
	catch (...)
	{
		return nullptr;
	}
}

namespace Steinberg {
namespace Vst {
namespace {

TEST (ControllersOutOfMemory, ReportAFailedAllocationInsteadOfThrowing)
{
	for (const bool parallel : {false, true})
	{
		int32 built = 0;
		for (int allowed = 0; built == 0; ++allowed)
		{
			SCOPED_TRACE (::testing::Message () << "parallel " << parallel << ", allowed " << allowed);
			nothrowLeft = allowed;
			FUnknown* unknown =
			    parallel ? ZKPContr::createInstance (nullptr) : ZKSContr::createInstance (nullptr);
			if (!unknown)
			{
				nothrowLeft = -1;
				EXPECT_EQ (allowed, 0);
				continue;
			}
			FUnknownPtr<IEditController> controller (unknown);
			tresult result = kInternalError;
			EXPECT_NO_THROW (result = controller->initialize (nullptr));
			nothrowLeft = -1;
			if (result == kResultOk)
				built = controller->getParameterCount ();
			else
				EXPECT_EQ (result, kOutOfMemory);
			controller->terminate ();
			controller = nullptr;
			unknown->release ();
		}
		EXPECT_EQ (built, parallel ? 25 : 15);
	}
}

} // namespace
} // namespace Vst
} // namespace Steinberg
