// The editors of the built bundle, loaded as a host loads it: the module finds its
// descriptions and bitmaps in the bundle's Resources folder by itself. Seen from outside,
// through the interfaces a host has: the view's size, IParameterFinder, the edits that reach
// the component handler, and the pixels on the X server.

#include "editorhost.h"

#include "classids.h"
#include "parameterids.h"

#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/module.h"

#include <gtest/gtest.h>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

using namespace std::chrono_literals;

struct BundleCase
{
	const char* name;
	const FUID* controllerClass;
	int32 width, height;
	struct Spot
	{
		int x, y;
		ParamID id;
	};
	std::vector<Spot> spots; // points in the window and the parameter under each; 0: none
};

std::ostream& operator<< (std::ostream& os, const BundleCase& c)
{
	return os << c.name;
}

// Meters and read-outs do not take the mouse, so a host finds no parameter there.
const std::vector<BundleCase::Spot> kCompressorSpots = {
	{65, 108, kThresholdId}, {153, 108, kRatioId}, {305, 108, kGainId},     {65, 233, kAttackId},
	{153, 233, kReleaseId},  {229, 96, kKneeId},   {213, 240, kAutoId},     {65, 161, kThresholdId},
	{153, 177, kReleaseId},  {281, 233, 0},        {305, 233, 0},           {328, 233, 0},
	{284, 177, 0},           {305, 177, 0},        {10, 10, 0},
};

std::vector<BundleCase::Spot> parallelSpots ()
{
	auto spots = kCompressorSpots;
	spots.insert (spots.end (), {
		{421, 108, kDryId}, {519, 108, kWetId}, {405, 232, kDryMuteId}, {503, 232, kWetMuteId},
		{421, 161, kDryId}, {519, 161, kWetId}, {446, 233, 0},          {549, 233, 0},
		{449, 177, 0},
	});
	return spots;
}

class BundleEditor : public ::testing::TestWithParam<BundleCase>
{
protected:
	void SetUp () override
	{
		if (!x11.connected ())
			GTEST_SKIP () << "no X server with the XTEST extension (run under xvfb-run)";
		std::string error;
		module = VST3::Hosting::Module::create (ZK_BUNDLE_PATH, error);
		ASSERT_TRUE (module) << error;
		controller = module->getFactory ().createInstance<IEditController> (
		    VST3::UID::fromTUID (GetParam ().controllerClass->toTUID ()));
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (&hostContext), kResultOk);
		ASSERT_EQ (controller->setComponentHandler (recorder), kResultOk);
	}

	void TearDown () override
	{
		// Also after a failed assertion: an editor left attached outlives the test.
		if (view)
		{
			view->removed ();
			view->setFrame (nullptr);
			view = nullptr;
		}
		if (window)
			x11.destroyWindow (window);
		if (controller)
		{
			controller->setComponentHandler (nullptr);
			controller->terminate ();
		}
		controller = nullptr;
	}

	X11Session x11;
	VST3::Hosting::Module::Ptr module;
	// Not reference counted (its release does nothing): the fixture owns it.
	HostApplication hostContext;
	IPtr<HostFrame> frame {owned (new HostFrame)};
	IPtr<EditRecorder> recorder {owned (new EditRecorder)};
	IPtr<IEditController> controller;
	IPtr<IPlugView> view;
	WindowId window {0};
};

TEST_P (BundleEditor, OpensFromTheBundlesResourcesWithItsControlsInPlace)
{
	const auto& c = GetParam ();
	view = owned (controller->createView (ViewType::kEditor));
	ASSERT_TRUE (view);
	ViewRect size;
	ASSERT_EQ (view->getSize (&size), kResultTrue);
	// The size comes from the description that the module read from its Resources folder.
	EXPECT_EQ (size.getWidth (), c.width);
	EXPECT_EQ (size.getHeight (), c.height);

	window = x11.createWindow (size.getWidth (), size.getHeight ());
	ASSERT_EQ (view->setFrame (frame), kResultTrue);
	ASSERT_EQ (view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID), kResultTrue);
	ASSERT_TRUE (frame->pumpUntil ([&] { return !x11.children (window).empty (); }));
	x11.embed (x11.children (window).front (), window);
	// The background bitmap arrived: the panel is not the black of an empty window.
	EXPECT_TRUE (frame->pumpUntil ([&] { return x11.pixel (window, 10, 100) != 0; }));
	frame->pump (150ms);

	FUnknownPtr<IParameterFinder> finder (view);
	ASSERT_TRUE (finder);
	for (const auto& spot : c.spots)
	{
		ParamID found = 0;
		auto result = finder->findParameter (spot.x, spot.y, found);
		if (spot.id)
		{
			EXPECT_EQ (result, kResultTrue) << spot.x << ", " << spot.y;
			EXPECT_EQ (found, spot.id) << spot.x << ", " << spot.y;
		}
		else
			EXPECT_NE (result, kResultTrue) << spot.x << ", " << spot.y << " found " << found;
	}

	// A click on the knee button reaches the host as one edit.
	x11.click (window, 229, 96);
	frame->pump (150ms);
	EXPECT_EQ (expectOneEdit (recorder->calls, kKneeId, "knee"), 1.);

	EXPECT_TRUE (x11.screenshot (window, std::string (ZK_SCREENSHOT_DIR) + "/" + c.name + "-bundle.png"));
	EXPECT_EQ (view->removed (), kResultTrue);
	view->setFrame (nullptr);
	view = nullptr;
	frame->pump (50ms);
	EXPECT_EQ (frame->eventHandlerCount (), 0u);
	EXPECT_EQ (frame->timerCount (), 0u);
}

INSTANTIATE_TEST_SUITE_P (
    Editors, BundleEditor,
    ::testing::Values (BundleCase {"ZKSEditor", &ZKSContrUID, 372, 290, kCompressorSpots},
                       BundleCase {"ZKPEditor", &ZKPContrUID, 568, 290, parallelSpots ()}),
    [] (const auto& info) { return std::string (info.param.name); });

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
