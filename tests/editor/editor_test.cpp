// Both editors opened as a Linux host opens them: createView ("editor"), attached to an X11
// window with a host frame that is also the run loop, driven by pointer and keyboard input
// through the X server, then removed and released. Needs an X server (the test runs under
// Xvfb); writes a screenshot of each open editor into the build folder.

#include "editorhost.h"

#include "parameterids.h"
#include "zkpcontr.h"
#include "zkscontr.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstplugview.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cmoviebutton.h"
#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/controls/cvumeter.h"
#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/plugin-bindings/vst3editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <type_traits>

extern "C" bool ModuleEntry (void*);
extern "C" bool ModuleExit ();

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

using namespace std::chrono_literals;
using Kind = EditRecorder::Kind;

const std::string kResourceDir = ZK_RESOURCE_DIR;
const std::string kScreenshotDir = ZK_SCREENSHOT_DIR;

void setResourceFolder (const std::string& folder)
{
	VSTGUI::getPlatformFactory ().asLinuxFactory ()->setResourcePath (folder);
}

// The module's life as a host gives it: entry (which initialises VSTGUI), then exit.
class ModuleEnvironment : public ::testing::Environment
{
public:
	void SetUp () override
	{
		// Not loaded from a bundle, so VSTGUI knows no Resources folder: give it ours.
		ASSERT_TRUE (ModuleEntry (nullptr));
		setResourceFolder (kResourceDir + "/");
	}
	void TearDown () override { ModuleExit (); }
};

const auto* const moduleEnvironment = ::testing::AddGlobalTestEnvironment (new ModuleEnvironment);

std::string ascii (const String128 text)
{
	char buffer[128] {};
	UString (const_cast<TChar*> (text), 128).toAscii (buffer, 128);
	return buffer;
}

int32 referenceCount (FUnknown* object)
{
	object->addRef ();
	return static_cast<int32> (object->release ());
}

struct EditorCase
{
	const char* name;
	FUnknown* (*createController) (void*);
	int32 width;
	int32 height;
};

std::ostream& operator<< (std::ostream& os, const EditorCase& c)
{
	return os << c.name;
}

const EditorCase kCompressor {"ZKSEditor", &ZKSContr::createInstance, 372, 290};
const EditorCase kParallel {"ZKPEditor", &ZKPContr::createInstance, 568, 290};

// One controller with its host objects, an X11 window, and the editor opened in it.
class Editor : public ::testing::TestWithParam<EditorCase>
{
protected:
	void SetUp () override
	{
		if (!x11.connected ())
			GTEST_SKIP () << "no X server with the XTEST extension (run under xvfb-run)";
		controller = FUnknownPtr<IEditController> (owned (GetParam ().createController (nullptr)));
		ASSERT_TRUE (controller);
		ASSERT_EQ (controller->initialize (&hostContext), kResultOk);
		ASSERT_EQ (controller->setComponentHandler (recorder), kResultOk);
		controllerReferences = referenceCount (controller);
		frameReferences = referenceCount (static_cast<IPlugFrame*> (frame));
	}

	void TearDown () override
	{
		if (view)
			close ();
		if (controller)
		{
			controller->setComponentHandler (nullptr);
			controller->terminate ();
		}
	}

	// Creates the editor as a host does and embeds it into a new X11 window.
	void open ()
	{
		view = owned (controller->createView (ViewType::kEditor));
		ASSERT_TRUE (view);
		ASSERT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
		ViewRect size;
		ASSERT_EQ (view->getSize (&size), kResultTrue);
		window = x11.createWindow (size.getWidth (), size.getHeight ());
		ASSERT_EQ (view->setFrame (frame), kResultTrue);
		ASSERT_EQ (view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID),
		           kResultTrue);
		ASSERT_TRUE (frame->pumpUntil ([&] { return !x11.children (window).empty (); }));
		x11.embed (x11.children (window).front (), window);
		editor = dynamic_cast<VSTGUI::VST3Editor*> (view.get ());
		ASSERT_NE (editor, nullptr);
		settle ();
		collectControls (editor->getFrame ());
	}

	// The host closes the editor: removed, then the last release.
	void close ()
	{
		EXPECT_EQ (view->removed (), kResultTrue);
		view->setFrame (nullptr);
		editor = nullptr;
		controls.clear ();
		view = nullptr;
		frame->pump (50ms);
		x11.destroyWindow (window);
	}

	// Lets the editor handle pending X events, deferred parameter updates and redraws.
	void settle () { frame->pump (150ms); }

	void collectControls (VSTGUI::CViewContainer* container)
	{
		container->forEachChild ([&] (VSTGUI::CView* child) {
			if (auto control = dynamic_cast<VSTGUI::CControl*> (child))
				controls.push_back (control);
			else if (auto inner = child->asViewContainer ())
				collectControls (inner);
		});
	}

	template <typename T>
	T* find (ParamID tag)
	{
		for (auto control : controls)
		{
			if (auto match = dynamic_cast<T*> (control); match && control->getTag () == int32 (tag))
			{
				// A read-out is a label but no text field.
				if (std::is_same_v<T, VSTGUI::CTextLabel> && dynamic_cast<VSTGUI::CTextEdit*> (control))
					continue;
				return match;
			}
		}
		return nullptr;
	}

	static VSTGUI::CPoint centre (VSTGUI::CView* view) { return view->getViewSize ().getCenter (); }

	std::string text (ParamID id)
	{
		String128 string {};
		controller->getParamStringByValue (id, controller->getParamNormalized (id), string);
		return ascii (string);
	}

	std::vector<EditRecorder::Call> callsSince (size_t first)
	{
		return {recorder->calls.begin () + first, recorder->calls.end ()};
	}

	// Types into a text field as a user does: click it, type, press Return.
	void typeInto (VSTGUI::CTextEdit* field, const std::string& input)
	{
		auto at = centre (field);
		x11.click (window, int (at.x), int (at.y));
		ASSERT_TRUE (frame->pumpUntil ([&] { return editor->getFrame ()->getFocusView () != nullptr; }))
		    << "the field did not take the keyboard focus";
		settle ();
		x11.type (input, true);
		frame->pumpUntil ([&] { return editor->getFrame ()->getFocusView () == nullptr; });
		settle ();
	}

	X11Session x11;
	// Not reference counted (its release does nothing): the fixture owns it.
	HostApplication hostContext;
	IPtr<HostFrame> frame {owned (new HostFrame)};
	IPtr<EditRecorder> recorder {owned (new EditRecorder)};
	IPtr<IEditController> controller;
	IPtr<IPlugView> view;
	VSTGUI::VST3Editor* editor {nullptr};
	std::vector<VSTGUI::CControl*> controls;
	WindowId window {0};
	int32 controllerReferences {0};
	int32 frameReferences {0};
};

//------------------------------------------------------------------------
TEST_P (Editor, OpensAtItsFixedSizeAndLeavesNothingBehind)
{
	const auto& c = GetParam ();
	ASSERT_NO_FATAL_FAILURE (open ());

	ViewRect size;
	ASSERT_EQ (view->getSize (&size), kResultTrue);
	EXPECT_EQ (size.getWidth (), c.width);
	EXPECT_EQ (size.getHeight (), c.height);
	VSTGUI::CPoint minimum, maximum;
	editor->getEditorSizeConstrains (minimum, maximum);
	EXPECT_EQ (minimum, VSTGUI::CPoint (c.width, c.height));
	EXPECT_EQ (maximum, minimum);
	for (auto proposal : {ViewRect (0, 0, 2000, 1500), ViewRect (0, 0, 10, 10)})
	{
		ASSERT_EQ (view->checkSizeConstraint (&proposal), kResultTrue);
		EXPECT_EQ (proposal.getWidth (), c.width);
		EXPECT_EQ (proposal.getHeight (), c.height);
	}
	EXPECT_GT (frame->eventHandlerCount (), 0u);
	EXPECT_GT (frame->timerCount (), 0u);
	EXPECT_FALSE (controls.empty ());

	// Meters and read-outs lit, so the picture shows them.
	for (ParamID id : {kIn1Id, kIn2Id, kOut1Id, kOut2Id, kDry1Id, kDry2Id, kWet1Id, kWet2Id})
		controller->setParamNormalized (id, 0.8);
	for (ParamID id : {kInScreenId, kOutScreenId, kDryScreenId, kWetScreenId})
		controller->setParamNormalized (id, 0.8);
	controller->setParamNormalized (kGrId, 0.9);
	settle ();
	auto screenshot = kScreenshotDir + "/" + c.name + ".png";
	EXPECT_TRUE (x11.screenshot (window, screenshot)) << screenshot;

	EXPECT_EQ (view->removed (), kResultTrue);
	frame->pump (50ms);
	EXPECT_EQ (frame->eventHandlerCount (), 0u) << "file descriptors left registered";
	EXPECT_EQ (frame->timerCount (), 0u) << "timers left registered";
	EXPECT_TRUE (x11.children (window).empty ()) << "the editor's window outlived removed";
	view->setFrame (nullptr);
	editor = nullptr;
	controls.clear ();
	view = nullptr; // the last release
	EXPECT_EQ (referenceCount (controller), controllerReferences);
	EXPECT_EQ (referenceCount (static_cast<IPlugFrame*> (frame)), frameReferences);
	EXPECT_TRUE (recorder->calls.empty ()) << "opening and closing edited a parameter";
	x11.destroyWindow (window);
}

TEST_P (Editor, EveryControlIsBoundToItsParameter)
{
	ASSERT_NO_FATAL_FAILURE (open ());
	// Every view of the template is a control bound to a parameter of this controller, and
	// shows its current value; the texts are the controller's.
	for (auto control : controls)
	{
		auto id = ParamID (control->getTag ());
		ParameterInfo info {};
		bool known = false;
		for (int32 i = 0; i < controller->getParameterCount (); ++i)
		{
			controller->getParameterInfo (i, info);
			if (info.id == id)
			{
				known = true;
				break;
			}
		}
		ASSERT_TRUE (known) << "tag " << id;
		EXPECT_NE (id, ParamID (kBypassId)) << "no control may change the bypass";
		EXPECT_EQ (control->getMouseEnabled (), (info.flags & ParameterInfo::kIsReadOnly) == 0)
		    << "tag " << id;
		// Text views show the parameter's text; the others its value.
		if (auto label = dynamic_cast<VSTGUI::CTextLabel*> (control))
			EXPECT_EQ (label->getText ().getString (), text (id)) << "tag " << id;
		else
			EXPECT_FLOAT_EQ (control->getValueNormalized (), float (controller->getParamNormalized (id)))
			    << "tag " << id;
	}
	auto grReadOut = find<VSTGUI::CTextLabel> (kGrId);
	ASSERT_NE (grReadOut, nullptr);
	EXPECT_EQ (grReadOut->getText ().getString (), "0");
	auto inReadOut = find<VSTGUI::CTextLabel> (kInScreenId);
	ASSERT_NE (inReadOut, nullptr);
	EXPECT_EQ (inReadOut->getText ().getString (), "-oo");
	auto grMeter = find<VSTGUI::CVuMeter> (kGrId);
	ASSERT_NE (grMeter, nullptr);
	EXPECT_EQ (grMeter->getValue (), 1.f) << "fully lit at rest";
}

TEST_P (Editor, PointerEditsReachTheHostAndNothingElse)
{
	ASSERT_NO_FATAL_FAILURE (open ());
	std::map<ParamID, double> before;
	for (auto control : controls)
		before[ParamID (control->getTag ())] = controller->getParamNormalized (ParamID (control->getTag ()));

	for (auto control : controls)
	{
		auto id = ParamID (control->getTag ());
		auto name = std::string (typeid (*control).name ()) + " " + std::to_string (id);
		auto first = recorder->calls.size ();
		auto r = control->getViewSize ();
		auto valueBefore = controller->getParamNormalized (id);
		if (dynamic_cast<VSTGUI::CAnimKnob*> (control))
		{
			// From twelve o'clock towards three o'clock: the knob turns clockwise.
			x11.drag (window, int (r.getCenter ().x), int (r.top + 4), int (r.right - 4), int (r.getCenter ().y));
			settle ();
			auto calls = callsSince (first);
			auto performed = expectOneEdit (calls, id, name);
			auto now = controller->getParamNormalized (id);
			EXPECT_NE (now, valueBefore) << name;
			EXPECT_DOUBLE_EQ (performed, now) << name;
			EXPECT_FLOAT_EQ (control->getValueNormalized (), float (now)) << name;
			if (auto field = find<VSTGUI::CTextEdit> (id))
				EXPECT_EQ (field->getText ().getString (), text (id)) << name << ": the field follows";
		}
		else if (dynamic_cast<VSTGUI::CMovieButton*> (control))
		{
			x11.click (window, int (r.getCenter ().x), int (r.getCenter ().y));
			settle ();
			auto performed = expectOneEdit (callsSince (first), id, name);
			EXPECT_EQ (performed, 1. - valueBefore) << name << ": a click toggles";
			EXPECT_EQ (controller->getParamNormalized (id), 1. - valueBefore) << name;
			EXPECT_EQ (control->getValueNormalized (), float (1. - valueBefore)) << name;
		}
		else if (!control->getMouseEnabled ())
		{
			// Meters and read-outs: clicks and drags do nothing.
			x11.click (window, int (r.getCenter ().x), int (r.getCenter ().y));
			x11.drag (window, int (r.getCenter ().x), int (r.bottom - 1), int (r.getCenter ().x), int (r.top));
			settle ();
			EXPECT_TRUE (callsSince (first).empty ()) << name;
			EXPECT_EQ (controller->getParamNormalized (id), valueBefore) << name;
		}
	}
	for (const auto& call : recorder->calls)
	{
		EXPECT_NE (call.id, ParamID (kBypassId));
		ParameterInfo info {};
		for (int32 i = 0; i < controller->getParameterCount (); ++i)
		{
			if (controller->getParameterInfo (i, info) == kResultOk && info.id == call.id)
				EXPECT_EQ (info.flags & ParameterInfo::kIsReadOnly, 0) << "edit of read-only " << call.id;
		}
	}
	EXPECT_EQ (controller->getParamNormalized (kBypassId), 0.);
}

TEST_P (Editor, ControlsFollowTheController)
{
	ASSERT_NO_FATAL_FAILURE (open ());
	struct Case
	{
		ParamID id;
		double value;
		const char* textShown; // by the field or read-out bound to the id, if there is one
	};
	const Case cases[] = {
		{kThresholdId, 0.25, "-45.0"}, {kRatioId, 1., "oo:1"},   {kAttackId, 0.25, "0.7"},
		{kKneeId, 1., nullptr},        {kIn1Id, 0.5, nullptr},   {kInScreenId, 0.5, "-30"},
		{kGrId, 0.75, "-15"},          {kDryId, 0.5, "-30.0"},   {kWet2Id, 0.4, nullptr},
		{kWetScreenId, 0.25, "-45"},
	};
	for (const auto& c : cases)
	{
		if (!find<VSTGUI::CControl> (c.id))
			continue; // not in this editor
		controller->setParamNormalized (c.id, c.value);
		settle ();
		for (auto control : controls)
		{
			if (ParamID (control->getTag ()) != c.id)
				continue;
			if (auto label = dynamic_cast<VSTGUI::CTextLabel*> (control))
				EXPECT_EQ (label->getText ().getString (), c.textShown) << "id " << c.id;
			else
				EXPECT_FLOAT_EQ (control->getValueNormalized (), float (c.value)) << "id " << c.id;
		}
	}
	EXPECT_TRUE (recorder->calls.empty ()) << "values set by the host are no edits";
}

TEST_P (Editor, TypedValuesGoThroughTheParameterText)
{
	ASSERT_NO_FATAL_FAILURE (open ());
	struct Case
	{
		ParamID id;
		const char* input;
		bool accepted;
		double value;      // afterwards
		const char* shown; // afterwards
	};
	const Case cases[] = {
		{kThresholdId, "-12", true, double (0.8f), "-12.0"},
		{kThresholdId, "abc", false, double (0.8f), "-12.0"},
		{kRatioId, "4", true, 0.75, "4.0:1"},
		{kDryId, "-6", true, double (0.9f), "-6.0"},
		{kDryId, "abc", false, double (0.9f), "-6.0"},
	};
	for (const auto& c : cases)
	{
		auto field = find<VSTGUI::CTextEdit> (c.id);
		if (!field)
			continue;
		auto what = std::string (c.input) + " into " + std::to_string (c.id);
		auto first = recorder->calls.size ();
		ASSERT_NO_FATAL_FAILURE (typeInto (field, c.input)) << what;
		auto calls = callsSince (first);
		EXPECT_NEAR (controller->getParamNormalized (c.id), c.value, 1e-7) << what;
		EXPECT_EQ (field->getText ().getString (), c.shown) << what;
		bool performed = std::any_of (calls.begin (), calls.end (),
		                              [] (const EditRecorder::Call& call) { return call.kind == Kind::Perform; });
		EXPECT_EQ (performed, c.accepted) << what;
		if (c.accepted)
			EXPECT_NEAR (expectOneEdit (calls, c.id, what), c.value, 1e-7) << what;
		for (const auto& call : calls)
			EXPECT_EQ (call.id, c.id) << what;
		if (auto knob = find<VSTGUI::CAnimKnob> (c.id))
			EXPECT_NEAR (knob->getValueNormalized (), c.value, 1e-6) << what << ": the knob follows";
	}
}

TEST_P (Editor, OpensAgainAfterClosing)
{
	// With no other editor open, each close ends VSTGUI's X connection and the next open
	// starts a new one, often at the same address.
	for (int round = 1; round <= 8; ++round)
	{
		ASSERT_NO_FATAL_FAILURE (open ()) << "round " << round;
		ASSERT_TRUE (frame->pumpUntil ([&] { return x11.pixel (window, 10, 100) != 0; }))
		    << "round " << round << ": the editor did not draw";
		close ();
		EXPECT_EQ (frame->eventHandlerCount (), 0u) << "round " << round;
	}
	EXPECT_EQ (referenceCount (controller), controllerReferences);
}

INSTANTIATE_TEST_SUITE_P (Editors, Editor, ::testing::Values (kCompressor, kParallel),
                          [] (const auto& info) { return std::string (info.param.name); });

//------------------------------------------------------------------------
// Without a Resources folder the compressor's editor reads the copy inside the module; the
// parallel compressor's editor has no such copy.
class WithoutResourceFolder : public ::testing::Test
{
protected:
	void SetUp () override { setResourceFolder (""); }
	void TearDown () override { setResourceFolder (kResourceDir + "/"); }
};

TEST_F (WithoutResourceFolder, CompressorReadsItsEmbeddedDescription)
{
	struct Case
	{
		const EditorCase* editor;
		int32 width, height; // 0 when no description could be read
	};
	const Case cases[] = {{&kCompressor, 372, 290}, {&kParallel, 0, 0}};
	for (const auto& c : cases)
	{
		FUnknownPtr<IEditController> controller (owned (c.editor->createController (nullptr)));
		ASSERT_EQ (controller->initialize (nullptr), kResultOk);
		{
			auto view = owned (controller->createView (ViewType::kEditor));
			ASSERT_TRUE (view) << c.editor->name;
			ViewRect size;
			view->getSize (&size);
			EXPECT_EQ (size.getWidth (), c.width) << c.editor->name;
			EXPECT_EQ (size.getHeight (), c.height) << c.editor->name;
		}
		controller->terminate ();
	}
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
