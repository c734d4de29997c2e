// The editor descriptions and their bitmaps, read without a display: the files as VSTGUI's XML
// parser sees them, and the views that VSTGUI's UIDescription builds from them.

#include "uidescfile.h"

#include "embeddedresources.h"
#include "parameterids.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/cfont.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/lib/controls/cmoviebutton.h"
#include "vstgui/lib/controls/ctextedit.h"
#include "vstgui/lib/controls/ctextlabel.h"
#include "vstgui/lib/controls/cvumeter.h"
#include "vstgui/lib/cviewcontainer.h"
#include "vstgui/lib/platform/linux/linuxfactory.h"
#include "vstgui/lib/platform/platformfactory.h"
#include "vstgui/lib/vstguiinit.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uidescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace Steinberg {
namespace Vst {
namespace Test {
namespace {

// Set at build time through ZK_RESOURCE_DIR. Every file path below and VSTGUI's resource path are
// built from it.
const std::string kResourceDir = ZK_RESOURCE_DIR;

std::string resourcePath (const std::string& file)
{
	return kResourceDir + "/" + file;
}

using Attributes = std::map<std::string, std::string>;

// Works on a copy of base and lets each entry of more replace the same key, so a kind can override
// its parent's value without touching the shared sets.
Attributes merged (Attributes base, const Attributes& more)
{
	for (const auto& entry : more)
		base[entry.first] = entry.second;
	return base;
}

// What every view of the compressor's description carries, then what each kind adds.
const Attributes kEveryView = {
	{"min-value", "0"}, {"max-value", "1"}, {"opacity", "1"}, {"background-offset", "0, 0"},
	{"wheel-inc-value", "0.1"},
};
// A knob's bitmap holds 128 frames. Its frame height comes from each view's ViewCase::imageHeight,
// because the big and middle knobs differ.
const Attributes kKnob = merged (kEveryView, {
	{"class", "CAnimKnob"}, {"sub-pixmaps", "128"}, {"angle-start", "135"}, {"angle-range", "270"},
	{"zoom-factor", "1.5"}, {"value-inset", "0"}, {"mouse-enabled", "true"}, {"wants-focus", "false"},
	{"transparent", "false"}, {"circle-drawing", "false"}, {"corona-drawing", "false"},
	{"skip-handle-drawing", "false"}, {"corona-color", "~ WhiteCColor"}, {"handle-color", "~ WhiteCColor"},
	{"handle-shadow-color", "~ GreyCColor"}, {"corona-dash-dot", "false"}, {"corona-from-center", "false"},
	{"corona-inverted", "false"}, {"corona-line-cap-butt", "false"}, {"corona-outline", "false"},
	{"corona-inset", "0"}, {"corona-outline-width-add", "2"}, {"handle-line-width", "1"},
});
// Buttons share one bitmap with a fixed frame height of 46, so a button case leaves bitmap and
// imageHeight null.
const Attributes kButton = merged (kEveryView, {
	{"class", "CMovieButton"}, {"bitmap", "button"}, {"sub-pixmaps", "0"}, {"height-of-one-image", "46"},
	{"mouse-enabled", "true"}, {"wants-focus", "false"}, {"transparent", "false"},
});
// Not a view kind of its own: it is the base of kTextEdit and kReadOut, which differ only in
// class, mouse-enabled and wants-focus.
const Attributes kText = merged (kEveryView, {
	{"font", "~ NormalFontVerySmall"}, {"font-antialias", "true"}, {"font-color", "~ GreenCColor"},
	{"back-color", "~ BlackCColor"}, {"frame-color", "~ BlackCColor"}, {"frame-width", "1"},
	{"round-rect-radius", "6"}, {"shadow-color", "~ RedCColor"}, {"style-3D-in", "false"},
	{"style-3D-out", "false"}, {"style-no-draw", "false"}, {"style-no-frame", "false"},
	{"style-no-text", "false"}, {"style-round-rect", "false"}, {"style-shadow-text", "false"},
	{"text-alignment", "center"}, {"text-inset", "0, 0"}, {"text-rotation", "0"},
	{"text-shadow-offset", "1, 1"}, {"transparent", "true"}, {"value-precision", "2"},
});
const Attributes kTextEdit = merged (kText, {
	{"class", "CTextEdit"}, {"immediate-text-change", "false"}, {"secure-style", "false"},
	{"style-doubleclick", "false"}, {"mouse-enabled", "true"}, {"wants-focus", "true"},
});
const Attributes kReadOut = merged (kText, {
	{"class", "CTextLabel"}, {"mouse-enabled", "false"}, {"wants-focus", "false"},
});
// 74 LEDs, matching the 74-pixel height of the meter views and their bitmaps.
const Attributes kMeter = merged (kEveryView, {
	{"class", "CVuMeter"}, {"orientation", "vertical"}, {"num-led", "74"},
	{"decrease-step-value", "0.1"}, {"mouse-enabled", "false"}, {"wants-focus", "false"},
	{"transparent", "false"},
});

// One view of the compressor's template: the kind's attributes plus tag, origin, size and default
// value. The three nullable fields add or override attributes only when they are set.
struct ViewCase
{
	const Attributes* kind;
	const char* tag;
	const char* origin;
	const char* size;
	const char* defaultValue;
	const char* bitmap; // null: none of its own
	const char* title;  // null: none
	// null: keeps the kind's value, if it has one.
	const char* imageHeight;
};

// Listed in file order, because the test compares the i-th case with the i-th child. Default
// values are normalised parameter defaults: 0.666667 is normalise(-20, -60, 0) and 0.157895 is
// normalise(4, 1, 20). kGrId is shared by a meter and a read-out.
const ViewCase kCompressorViews[] = {
	{&kKnob, "kThresholdId", "22, 65", "86, 86", "0.666667", "knob_big_black", nullptr, "86"},
	{&kKnob, "kRatioId", "110, 65", "86, 86", "0.157895", "knob_big_black", nullptr, "86"},
	{&kKnob, "kGainId", "262, 65", "86, 86", "0", "knob_big_black", nullptr, "86"},
	{&kKnob, "kAttackId", "33, 201", "64, 64", "0.329983", "knob_mid_black", nullptr, "64"},
	{&kKnob, "kReleaseId", "121, 201", "64, 64", "0.65812", "knob_mid_black", nullptr, "64"},
	{&kButton, "kKneeId", "206, 73", "46, 46", "0", nullptr, nullptr, nullptr},
	{&kButton, "kAutoId", "190, 217", "46, 46", "0", nullptr, nullptr, nullptr},
	{&kTextEdit, "kThresholdId", "45, 157", "40, 8", "0.666667", nullptr, "-20.0", nullptr},
	{&kTextEdit, "kRatioId", "133, 157", "40, 8", "0.157895", nullptr, "1.2:1", nullptr},
	{&kTextEdit, "kGainId", "285, 157", "40, 8", "0", nullptr, "0.0", nullptr},
	{&kTextEdit, "kAttackId", "45, 173", "40, 8", "0.329983", nullptr, "1.2", nullptr},
	{&kTextEdit, "kReleaseId", "133, 173", "40, 8", "0.65812", nullptr, "258", nullptr},
	{&kMeter, "kGrId", "300, 196", "10, 74", "1", "meter_gr", nullptr, nullptr},
	{&kMeter, "kIn1Id", "279, 196", "5, 74", "0", "meter_L", nullptr, nullptr},
	{&kMeter, "kIn2Id", "284, 196", "5, 74", "0", "meter_R", nullptr, nullptr},
	{&kMeter, "kOut1Id", "321, 196", "5, 74", "0", "meter_L", nullptr, nullptr},
	{&kMeter, "kOut2Id", "326, 196", "5, 74", "0", "meter_R", nullptr, nullptr},
	{&kReadOut, "kInScreenId", "276, 173", "16, 8", "0", nullptr, "-oo", nullptr},
	{&kReadOut, "kGrId", "297, 173", "16, 8", "1", nullptr, "0", nullptr},
	{&kReadOut, "kOutScreenId", "318, 173", "16, 8", "0", nullptr, "-oo", nullptr},
};

// Worked: the first case yields kKnob plus control-tag kThresholdId, origin "22, 65", size "86,
// 86", default-value 0.666667, bitmap knob_big_black and height-of-one-image 86.
Attributes expectedAttributes (const ViewCase& c)
{
	auto result = merged (*c.kind, {
		{"control-tag", c.tag}, {"origin", c.origin}, {"size", c.size}, {"default-value", c.defaultValue},
	});
	if (c.bitmap)
		result["bitmap"] = c.bitmap;
	if (c.title)
		result["title"] = c.title;
	if (c.imageHeight)
		result["height-of-one-image"] = c.imageHeight;
	return result;
}

// std::map orders entries by name, so the same attributes always print the same way, which keeps
// the file and expected lines comparable in a failure message.
std::string describe (const Attributes& attributes)
{
	std::ostringstream text;
	for (const auto& entry : attributes)
		text << " " << entry.first << "=\"" << entry.second << "\"";
	return text.str ();
}

// Names in document order with duplicates kept, so the order of sections can be compared.
std::vector<std::string> childNames (const XmlElement& element)
{
	std::vector<std::string> names;
	for (const auto& child : element.children)
		names.push_back (child.name);
	return names;
}

class CompressorDescription : public ::testing::Test
{
protected:
	void SetUp () override
	{
		// A file with no template, or with several, fails here before any test reads templ.
		ASSERT_TRUE (readXmlFile (resourcePath ("ZKSEditor.uidesc"), root));
		auto templates = root.childrenNamed ("template");
		ASSERT_EQ (templates.size (), 1u);
		templ = templates.front ();
	}
	XmlElement root;
	const XmlElement* templ {nullptr};
};

TEST_F (CompressorDescription, HasTheSectionsInOrder)
{
	// The root's attributes must be exactly version 1, and its six sections must come in this
	// order.
	EXPECT_EQ (root.name, "vstgui-ui-description");
	EXPECT_EQ (root.attributeMap (), (Attributes {{"version", "1"}}));
	EXPECT_EQ (childNames (root),
	           (std::vector<std::string> {"fonts", "colors", "template", "custom", "bitmaps",
	                                      "control-tags"}));
	// Indices 0 and 1 are fonts and colors by the order just checked. The only colour is Focus,
	// which the FocusDrawing set in the custom section names.
	EXPECT_TRUE (root.children[0].children.empty ()) << "fonts";
	ASSERT_EQ (root.children[1].children.size (), 1u);
	const auto& focus = root.children[1].children[0];
	EXPECT_EQ (focus.name, "color");
	EXPECT_EQ (focus.attributeMap (), (Attributes {{"name", "Focus"}, {"rgba", "#ff7f00ff"}}));
}

TEST_F (CompressorDescription, TemplateIsAFixedSizeContainerOverTheBackground)
{
	// An exact map: an extra attribute fails just as a missing one does. The size 372 × 290
	// matches the background bitmap bgs.png.
	EXPECT_EQ (templ->attributeMap (), (Attributes {
		{"name", "view"}, {"class", "CViewContainer"}, {"origin", "0, 0"}, {"size", "372, 290"},
		{"bitmap", "background"}, {"background-color", "~ BlackCColor"},
		{"background-color-draw-style", "filled and stroked"}, {"mouse-enabled", "true"},
		{"opacity", "1"}, {"transparent", "false"}, {"wants-focus", "false"},
	}));
}

TEST_F (CompressorDescription, HasItsTwentyViewsInOrderWithEveryAttribute)
{
	// Asserted first so that the indexed loop below stays within both arrays.
	ASSERT_EQ (templ->children.size (), std::size (kCompressorViews));
	for (size_t i = 0; i < std::size (kCompressorViews); ++i)
	{
		const auto& view = templ->children[i];
		// Views are numbered from 1 in messages. Each must be a leaf element with exactly the
		// expected attributes.
		EXPECT_EQ (view.name, "view") << "view " << i + 1;
		EXPECT_TRUE (view.children.empty ()) << "view " << i + 1;
		auto expected = expectedAttributes (kCompressorViews[i]);
		auto actual = view.attributeMap ();
		EXPECT_EQ (actual, expected) << "view " << i + 1 << "\n  file:    " << describe (actual)
		                             << "\n  expected:" << describe (expected);
	}
}

TEST_F (CompressorDescription, KeepsTheNineCustomAttributeSets)
{
	auto custom = root.childrenNamed ("custom");
	ASSERT_EQ (custom.size (), 1u);
	// Listed in file order. The name is removed from each set before comparison, so the expected
	// maps list only the other attributes.
	const std::pair<const char*, Attributes> expectedSets[] = {
		{"FocusDrawing", {{"enabled", "true"}, {"color", "Focus"}, {"width", "1"}}},
		{"VST3Editor", {{"Path", "zkEditor.uidesc"}}},
		{"UIGridController", {}},
		{"UITemplateController", {{"SelectedTemplate", "view"}}},
		{"UIEditController", {{"EditViewScale", "1"}, {"EditorSize", "0, 0, 372, 372"},
		                      {"TabSwitchValue", "0"}, {"Version", "1"}, {"WriteRCFile", "true"}}},
		{"UIAttributesController", {}},
		{"UIViewCreatorDataSource", {{"SelectedRow", "8"}}},
		{"UIBitmapsDataSource", {{"SelectedRow", "8"}}},
		{"UITagsDataSource", {{"SelectedRow", "21"}}},
	};
	// The editing state's split-view proportions are only known roughly.
	const std::pair<const char*, double> splits[] = {
		{"SplitViewSize_0_0", 0.7286}, {"SplitViewSize_0_1", 0.2296}, {"SplitViewSize_1_0", 0.4656},
		{"SplitViewSize_1_1", 0.5240}, {"SplitViewSize_2_0", 0.64},   {"SplitViewSize_2_1", 0.35},
	};
	const auto& sets = custom.front ()->children;
	ASSERT_EQ (sets.size (), std::size (expectedSets));
	for (size_t i = 0; i < sets.size (); ++i)
	{
		const auto& [name, expected] = expectedSets[i];
		EXPECT_EQ (sets[i].name, "attributes") << name;
		auto actual = sets[i].attributeMap ();
		// operator[] inserts an empty name when the attribute is missing, so this check fails and
		// the erase below still works.
		EXPECT_EQ (actual["name"], name) << "set " << i;
		actual.erase ("name");
		// The six split sizes are compared within 5e-4 and then erased, so the exact comparison
		// that follows covers the rest of UIEditController's attributes.
		if (std::string (name) == "UIEditController")
		{
			for (const auto& [key, value] : splits)
			{
				ASSERT_TRUE (actual.count (key)) << key;
				EXPECT_NEAR (std::atof (actual[key].c_str ()), value, 5e-4) << key;
				actual.erase (key);
			}
		}
		EXPECT_EQ (actual, expected) << name;
	}
}

TEST_F (CompressorDescription, DeclaresEightBitmapsAndFifteenTags)
{
	std::vector<std::pair<std::string, std::string>> bitmaps;
	for (const auto& bitmap : root.childrenNamed ("bitmaps").front ()->children)
	{
		// Each bitmap carries exactly two attributes, name and path. The vector comparison is
		// order-sensitive, so the file must list the bitmaps as here.
		EXPECT_EQ (bitmap.attributes.size (), 2u) << *bitmap.attribute ("name");
		bitmaps.emplace_back (*bitmap.attribute ("name"), *bitmap.attribute ("path"));
	}
	EXPECT_EQ (bitmaps, (std::vector<std::pair<std::string, std::string>> {
		{"knob_big_black", "knob_big_black.png"}, {"knob_mid_black", "knob_mid_black.png"},
		{"background", "bgs.png"}, {"button", "button.png"}, {"fader", "fader.png"},
		{"meter_L", "meter_L.png"}, {"meter_R", "meter_R.png"}, {"meter_gr", "meter_gr.png"},
	}));

	std::vector<std::pair<std::string, std::string>> tags;
	for (const auto& tag : root.childrenNamed ("control-tags").front ()->children)
		tags.emplace_back (*tag.attribute ("name"), *tag.attribute ("tag"));
	// Tags in file order with their numbers. EveryTagIsAParameterOfItsController checks each
	// number against parameterIdOfName.
	EXPECT_EQ (tags, (std::vector<std::pair<std::string, std::string>> {
		{"kAttackId", "105"}, {"kAutoId", "107"}, {"kBypassId", "100"}, {"kGainId", "103"},
		{"kGrId", "116"}, {"kIn1Id", "114"}, {"kIn2Id", "115"}, {"kInScreenId", "123"},
		{"kKneeId", "104"}, {"kOut1Id", "121"}, {"kOut2Id", "122"}, {"kOutScreenId", "127"},
		{"kRatioId", "102"}, {"kReleaseId", "106"}, {"kThresholdId", "101"},
	}));
}

//------------------------------------------------------------------------
// Both descriptions.
struct DescriptionCase
{
	const char* file;
	// The file that the background bitmap must name. width and height are both the template's size
	// and that bitmap's pixel size.
	const char* background;
	unsigned width;
	unsigned height;
	std::set<ParamID> controllerIds; // the parameters that its controller publishes
};

// 15 ids. The parallel set repeats them and adds 10 more, for 25.
const std::set<ParamID> kCompressorIds = {
	kBypassId, kThresholdId, kRatioId, kGainId, kKneeId, kAttackId, kReleaseId, kAutoId,
	kIn1Id, kIn2Id, kGrId, kOut1Id, kOut2Id, kInScreenId, kOutScreenId,
};
const std::set<ParamID> kParallelIds = {
	kBypassId, kThresholdId, kRatioId, kGainId, kKneeId, kAttackId, kReleaseId, kAutoId,
	kIn1Id, kIn2Id, kGrId, kOut1Id, kOut2Id, kInScreenId, kOutScreenId,
	kDryId, kWetId, kDryMuteId, kWetMuteId, kDry1Id, kDry2Id, kWet1Id, kWet2Id,
	kDryScreenId, kWetScreenId,
};

// Lets gtest print a case by its file name.
std::ostream& operator<< (std::ostream& os, const DescriptionCase& c)
{
	return os << c.file;
}

// right and bottom are exclusive: origin plus size.
struct Rect
{
	long left, top, right, bottom;
};

// False when the attribute is missing or holds fewer than two numbers. The space in the format
// matches any run of whitespace, including none, so "22,65" also parses.
bool parsePair (const std::string* text, long& a, long& b)
{
	return text && std::sscanf (text->c_str (), "%ld, %ld", &a, &b) == 2;
}

// Worked: origin "22, 65" and size "86, 86" give {22, 65, 108, 151}. A missing or unparsable
// attribute records a failure and leaves that pair at 0.
Rect viewRect (const XmlElement& view)
{
	long x = 0, y = 0, w = 0, h = 0;
	EXPECT_TRUE (parsePair (view.attribute ("origin"), x, y));
	EXPECT_TRUE (parsePair (view.attribute ("size"), w, h));
	return {x, y, x + w, y + h};
}

class EveryDescription : public ::testing::TestWithParam<DescriptionCase>
{
protected:
	// Collects control-tags as name to number (atol) and bitmaps as name to file path, for the
	// tests below.
	void SetUp () override
	{
		ASSERT_TRUE (readXmlFile (resourcePath (GetParam ().file), root));
		templ = root.childrenNamed ("template").front ();
		for (const auto& tag : root.childrenNamed ("control-tags").front ()->children)
			tags[*tag.attribute ("name")] = std::atol (tag.attribute ("tag")->c_str ());
		for (const auto& bitmap : root.childrenNamed ("bitmaps").front ()->children)
			bitmaps[*bitmap.attribute ("name")] = *bitmap.attribute ("path");
	}
	XmlElement root;
	const XmlElement* templ {nullptr};
	std::map<std::string, long> tags;
	std::map<std::string, std::string> bitmaps;
};

TEST_P (EveryDescription, TemplateViewHasAFixedSize)
{
	const auto& c = GetParam ();
	EXPECT_EQ (*templ->attribute ("name"), "view");
	EXPECT_EQ (*templ->attribute ("size"), std::to_string (c.width) + ", " + std::to_string (c.height));
	// Neither minSize nor maxSize may be present, so the template declares no size range around
	// its fixed size.
	EXPECT_EQ (templ->attribute ("minSize"), nullptr);
	EXPECT_EQ (templ->attribute ("maxSize"), nullptr);
	EXPECT_EQ (*templ->attribute ("bitmap"), "background");
	// operator[] yields an empty path for an undeclared background, so a missing entry fails too.
	EXPECT_EQ (bitmaps["background"], c.background);
}

TEST_P (EveryDescription, EveryTagIsAParameterOfItsController)
{
	for (const auto& [name, tag] : tags)
	{
		// Two checks per tag: its number agrees with parameterIdOfName, and the controller for
		// this file publishes it.
		EXPECT_EQ (parameterIdOfName (name), tag) << name;
		EXPECT_TRUE (GetParam ().controllerIds.count (static_cast<ParamID> (tag))) << name;
	}
	for (const auto& view : templ->children)
	{
		auto tag = view.attribute ("control-tag");
		// Every view needs a tag, the tag must be declared, and no view may be wired to the
		// bypass.
		ASSERT_NE (tag, nullptr) << describe (view.attributeMap ());
		EXPECT_TRUE (tags.count (*tag)) << *tag << " is not declared";
		EXPECT_NE (*tag, "kBypassId") << "no control may change the bypass";
	}
}

TEST_P (EveryDescription, ViewsFitTheWindowWithoutOverlapping)
{
	const auto& c = GetParam ();
	std::vector<Rect> rects;
	for (const auto& view : templ->children)
	{
		auto r = viewRect (view);
		auto name = *view.attribute ("class") + " " + *view.attribute ("control-tag");
		// Each view must lie within the template's width and height.
		EXPECT_TRUE (r.left >= 0 && r.top >= 0 && r.right <= long (c.width) && r.bottom <= long (c.height))
		    << name;
		for (size_t i = 0; i < rects.size (); ++i)
		{
			const auto& o = rects[i];
			// Strict comparisons, so touching edges do not count as overlap. Worked: the kIn1Id
			// meter spans x 279 to 284 and kIn2Id spans 284 to 289, so r.left < o.right is false
			// and they pass.
			bool overlap = r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
			EXPECT_FALSE (overlap) << name << " overlaps view " << i + 1;
		}
		rects.push_back (r);
	}
}

TEST_P (EveryDescription, BitmapsExistWithTheGeometryTheirViewsNeed)
{
	const auto& c = GetParam ();
	// Reads the pixel size of every declared bitmap first, including ones that no view uses.
	std::map<std::string, std::pair<unsigned, unsigned>> sizes;
	for (const auto& [name, file] : bitmaps)
	{
		unsigned w = 0, h = 0;
		EXPECT_TRUE (readPngSize (resourcePath (file), w, h)) << file;
		sizes[name] = {w, h};
	}
	// The background bitmap must match the window size exactly.
	EXPECT_EQ (sizes["background"], std::make_pair (c.width, c.height));
	for (const auto& view : templ->children)
	{
		auto bitmap = view.attribute ("bitmap");
		auto cls = *view.attribute ("class");
		auto name = cls + " " + *view.attribute ("control-tag");
		// Text views draw no bitmap and must not name one.
		if (cls == "CTextEdit" || cls == "CTextLabel")
		{
			EXPECT_EQ (bitmap, nullptr) << name;
			continue;
		}
		ASSERT_NE (bitmap, nullptr) << name;
		ASSERT_TRUE (sizes.count (*bitmap)) << name << ": " << *bitmap << " is not declared";
		auto r = viewRect (view);
		auto [w, h] = sizes[*bitmap];
		auto viewW = unsigned (r.right - r.left);
		auto viewH = unsigned (r.bottom - r.top);
		EXPECT_EQ (w, viewW) << name;
		// A knob's bitmap stacks its sub-pixmaps vertically: a big knob is 86 wide and 86 × 128 =
		// 11008 tall, with height-of-one-image equal to the view's height. A button holds two
		// frames, 2 × 46 = 92 tall. A meter must match its view exactly.
		if (cls == "CAnimKnob")
		{
			EXPECT_EQ (*view.attribute ("height-of-one-image"), std::to_string (viewH)) << name;
			EXPECT_EQ (h, viewH * std::atoi (view.attribute ("sub-pixmaps")->c_str ())) << name;
		}
		else if (cls == "CMovieButton")
			EXPECT_EQ (h, 2 * viewH) << name << ": off above on";
		else
			EXPECT_EQ (h, viewH) << name;
	}
}

// Runs every EveryDescription test on both files; the parallel editor is 568 wide and uses
// bgp.png.
INSTANTIATE_TEST_SUITE_P (Files, EveryDescription,
                          ::testing::Values (DescriptionCase {"ZKSEditor.uidesc", "bgs.png", 372, 290, kCompressorIds},
                                             DescriptionCase {"ZKPEditor.uidesc", "bgp.png", 568, 290, kParallelIds}));

TEST (Bitmaps, HaveTheirStatedPixelSizes)
{
	struct Case
	{
		const char* file;
		unsigned width, height;
	};
	// Expected sizes written out independently of the descriptions, with frame counts times frame
	// heights for the knobs and the button.
	const Case cases[] = {
		{"bgs.png", 372, 290},          {"knob_big_black.png", 86, 128 * 86},
		{"knob_mid_black.png", 64, 128 * 64}, {"button.png", 46, 2 * 46},
		{"meter_L.png", 5, 74},         {"meter_R.png", 5, 74},
		{"meter_gr.png", 10, 74},
	};
	for (const auto& c : cases)
	{
		unsigned w = 0, h = 0;
		ASSERT_TRUE (readPngSize (resourcePath (c.file), w, h)) << c.file;
		EXPECT_EQ (w, c.width) << c.file;
		EXPECT_EQ (h, c.height) << c.file;
	}
	unsigned w = 0, h = 0;
	// fader.png only has to be a readable PNG; its size is not checked.
	EXPECT_TRUE (readPngSize (resourcePath ("fader.png"), w, h)) << "shipped though unused";
}

TEST (ParallelDescription, HasTheParallelCompressorsControls)
{
	XmlElement root;
	ASSERT_TRUE (readXmlFile (resourcePath ("ZKPEditor.uidesc"), root));
	// A set of (class, tag) pairs, so duplicates collapse and the size check at the end compares
	// distinct pairs: 7 + 7 + 4 + 9 + 5 = 32 are expected.
	std::set<std::pair<std::string, std::string>> views;
	for (const auto& view : root.childrenNamed ("template").front ()->children)
		views.emplace (*view.attribute ("class"), *view.attribute ("control-tag"));
	const std::pair<const char*, std::vector<const char*>> expected[] = {
		{"CAnimKnob", {"kThresholdId", "kRatioId", "kGainId", "kAttackId", "kReleaseId", "kDryId", "kWetId"}},
		{"CTextEdit", {"kThresholdId", "kRatioId", "kGainId", "kAttackId", "kReleaseId", "kDryId", "kWetId"}},
		{"CMovieButton", {"kKneeId", "kAutoId", "kDryMuteId", "kWetMuteId"}},
		{"CVuMeter", {"kIn1Id", "kIn2Id", "kOut1Id", "kOut2Id", "kGrId", "kDry1Id", "kDry2Id", "kWet1Id", "kWet2Id"}},
		{"CTextLabel", {"kInScreenId", "kOutScreenId", "kGrId", "kDryScreenId", "kWetScreenId"}},
	};
	size_t count = 0;
	for (const auto& [cls, tagNames] : expected)
	{
		for (auto tag : tagNames)
			EXPECT_TRUE (views.count ({cls, tag})) << cls << " " << tag;
		count += tagNames.size ();
	}
	EXPECT_EQ (views.size (), count) << "controls beyond the expected ones";
}

TEST (EmbeddedDescription, IsTheCompressorsFileFoundWithoutRegardToCase)
{
	// The bytes on disk, read in binary mode, are the reference that the embedded copy must equal.
	std::ifstream file (resourcePath ("ZKSEditor.uidesc"), std::ios::binary);
	const std::string onDisk {std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char> ()};
	ASSERT_FALSE (onDisk.empty ());
	// The lookup ignores letter case, and each spelling must return the same content.
	for (auto name : {"ZKSEditor.uidesc", "ZKSEDITOR.UIDESC", "zkseditor.uidesc"})
	{
		auto resource = findEmbeddedResource (name);
		ASSERT_NE (resource, nullptr) << name;
		EXPECT_EQ (std::string (reinterpret_cast<const char*> (resource->data), resource->size), onDisk)
		    << name;
	}
	// Names that differ by more than case, and other files, find nothing; so does a null name.
	for (auto name : {"ZKPEditor.uidesc", "ZKSEditor.uides", "ZKSEditor.uidesc2", "bgs.png", ""})
		EXPECT_EQ (findEmbeddedResource (name), nullptr) << name;
	EXPECT_EQ (findEmbeddedResource (nullptr), nullptr);
}

//------------------------------------------------------------------------
// What VSTGUI builds from the files.
class VstguiEnvironment : public ::testing::Environment
{
public:
	// Runs once before any test: VSTGUI is initialised and told where its files are, which
	// CResourceDescription below relies on.
	void SetUp () override
	{
		VSTGUI::init (nullptr);
		// The resource folder as VSTGUI keeps it: a path with its trailing separator.
		VSTGUI::getPlatformFactory ().asLinuxFactory ()->setResourcePath (kResourceDir + "/");
	}
	// Shuts VSTGUI down after the last test.
	void TearDown () override { VSTGUI::exit (); }
};

// Registered during static initialisation so it is in place before the tests run; gtest takes
// ownership of the environment.
const auto* const vstguiEnvironment = ::testing::AddGlobalTestEnvironment (new VstguiEnvironment);

template <typename T>
bool isA (VSTGUI::CView* view)
{
	// A null view gives false.
	return dynamic_cast<T*> (view) != nullptr;
}

TEST_P (EveryDescription, VstguiBuildsTheTemplateWithItsBitmapsAndTags)
{
	using namespace VSTGUI;
	const auto& c = GetParam ();
	// The file is named relative to the resource path that VstguiEnvironment set.
	auto description = makeOwned<UIDescription> (CResourceDescription (c.file));
	ASSERT_TRUE (description->parse ());
	auto* attributes = description->getViewAttributes ("view");
	ASSERT_NE (attributes, nullptr);
	CPoint size;
	ASSERT_TRUE (attributes->getPointAttribute ("size", size));
	EXPECT_EQ (size, CPoint (c.width, c.height));

	// createView builds the template's views and loads their bitmaps; owned adopts the new view's
	// reference, so it is released at the end of the test.
	auto view = owned (description->createView ("view", nullptr));
	auto container = view ? view->asViewContainer () : nullptr;
	ASSERT_NE (container, nullptr);
	ASSERT_NE (container->getBackground (), nullptr);
	EXPECT_EQ (container->getBackground ()->getSize (), CPoint (c.width, c.height));
	// Built children are matched with the XML children by index, so their order must follow the
	// file.
	ASSERT_EQ (container->getNbViews (), templ->children.size ());

	for (uint32_t i = 0; i < container->getNbViews (); ++i)
	{
		const auto& xml = templ->children[i];
		auto child = container->getView (i);
		auto cls = *xml.attribute ("class");
		auto name = cls + " " + *xml.attribute ("control-tag");
		// CTextEdit derives from CTextLabel, so a label must also be checked not to be an edit.
		bool classMatches = (cls == "CAnimKnob" && isA<CAnimKnob> (child)) ||
		                    (cls == "CMovieButton" && isA<CMovieButton> (child)) ||
		                    (cls == "CTextEdit" && isA<CTextEdit> (child)) ||
		                    (cls == "CTextLabel" && isA<CTextLabel> (child) && !isA<CTextEdit> (child)) ||
		                    (cls == "CVuMeter" && isA<CVuMeter> (child));
		EXPECT_TRUE (classMatches) << name;
		// Every view must be a control so that its tag and value range can be read.
		auto control = dynamic_cast<CControl*> (child);
		ASSERT_NE (control, nullptr) << name;
		// The tag number must equal the one declared in control-tags.
		EXPECT_EQ (control->getTag (), tags[*xml.attribute ("control-tag")]) << name;
		auto r = viewRect (xml);
		EXPECT_EQ (child->getViewSize (), CRect (r.left, r.top, r.right, r.bottom)) << name;
		EXPECT_EQ (control->getMin (), 0.f) << name;
		EXPECT_EQ (control->getMax (), 1.f) << name;

		// The branches follow the class. The CTextLabel branch comes last and covers text edits
		// too, since they derive from it.
		if (auto knob = dynamic_cast<CAnimKnob*> (child))
		{
			ASSERT_NE (knob->getBackground (), nullptr) << name << ": bitmap not loaded";
			EXPECT_EQ (knob->getNumSubPixmaps (), 128) << name;
			EXPECT_EQ (knob->getHeightOfOneImage (), r.bottom - r.top) << name;
		}
		else if (auto button = dynamic_cast<CMovieButton*> (child))
		{
			ASSERT_NE (button->getBackground (), nullptr) << name << ": bitmap not loaded";
			EXPECT_EQ (button->getHeightOfOneImage (), 46) << name;
		}
		else if (auto meter = dynamic_cast<CVuMeter*> (child))
		{
			ASSERT_NE (meter->getOnBitmap (), nullptr) << name << ": bitmap not loaded";
			// Meters draw only an on bitmap; no off bitmap may be set.
			EXPECT_EQ (meter->getOffBitmap (), nullptr) << name;
			EXPECT_EQ (meter->getNbLed (), 74) << name;
			EXPECT_EQ (meter->getStyle () & CVuMeter::kVertical, CVuMeter::kVertical) << name;
			EXPECT_FALSE (meter->getMouseEnabled ()) << name;
		}
		else if (auto text = dynamic_cast<CTextLabel*> (child))
		{
			EXPECT_EQ (text->getFont (), kNormalFontVerySmall) << name;
			EXPECT_EQ (text->getFontColor (), kGreenCColor) << name;
			// Only text edits take the mouse; read-outs do not.
			EXPECT_EQ (text->getMouseEnabled (), isA<CTextEdit> (child)) << name;
			// The displayed text must be the title from the file.
			EXPECT_EQ (text->getText (), *xml.attribute ("title")) << name;
		}
	}
}

} // namespace
} // namespace Test
} // namespace Vst
} // namespace Steinberg
