// The built zelkovar.vst3 bundle as a host meets it: loaded through the SDK's hosting module,
// its exports, factory information, class records, classes and moduleinfo.json.

#include "classids.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/moduleinfo/moduleinfoparser.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/utsname.h>
#include <array>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

const std::string kBundlePath = ZK_BUNDLE_PATH;

std::string libraryPath ()
{
	utsname system {};
	uname (&system);
	return kBundlePath + "/Contents/" + system.machine + "-linux/zelkovar.so";
}

constexpr const char* kVersion = "2.1.0.218";
constexpr const char* kSdkVersion = "VST 3.6.14";
constexpr const char* kProcessorSubCategories = "Fx|Dynamics";
constexpr int32 kNoController = -1;

struct ClassRecord
{
	const char* name;
	// Hosts keep class IDs in their projects: these words must never change.
	std::array<uint32, 4> words;
	const FUID& uid;
	const char* category;
	uint32 classFlags;
	const char* subCategories;
	int32 controllerIndex; // index of the record of the controller that a processor names
};

const ClassRecord kRecords[] = {
    {"DO Zuda", {0xA474A3F2, 0xC4DF4193, 0xAEDEF1C6, 0x57D7DF9C}, ZKSProcUID, kVstAudioEffectClass,
     kDistributable, kProcessorSubCategories, 2},
    {"DO Zuda sidechain", {0xDAFE38D7, 0x867B48B8, 0xBF910425, 0xB5C1F82A}, ZKSSCProcUID,
     kVstAudioEffectClass, kDistributable, kProcessorSubCategories, 2},
    {"DO ZudaController", {0x2DD37FF1, 0xA6564342, 0x9AF75C49, 0xC9CD82FA}, ZKSContrUID,
     kVstComponentControllerClass, 0, "", kNoController},
    {"VE RUzor", {0x36551FFA, 0xE3A4480D, 0x9D5E42A4, 0x26B7C760}, ZKPProcUID,
     kVstAudioEffectClass, kDistributable, kProcessorSubCategories, 5},
    {"VE RUzor sidechain", {0x976C5624, 0x581A496A, 0xAD9E6EC1, 0xF6AA4D88}, ZKPSCProcUID,
     kVstAudioEffectClass, kDistributable, kProcessorSubCategories, 5},
    {"VE RUzorController", {0xC686FB69, 0x669C4BA7, 0xBCC58B14, 0xCC615460}, ZKPContrUID,
     kVstComponentControllerClass, 0, "", kNoController},
};
constexpr int32 kRecordCount = static_cast<int32> (sizeof (kRecords) / sizeof (kRecords[0]));

// The 16 bytes of a class ID in the order the SDK's FUID holds them on this platform: the
// Windows GUID layout where the SDK is COM-compatible, otherwise each word most significant
// byte first.
std::array<uint8, 16> cidBytes (const std::array<uint32, 4>& w)
{
	auto byteOf = [] (uint32 word, int shift) { return static_cast<uint8> (word >> shift); };
	std::array<uint8, 16> b {};
#if COM_COMPATIBLE
	const int order[16][2] = {{0, 0},  {0, 8},  {0, 16}, {0, 24}, {1, 16}, {1, 24},
	                          {1, 0},  {1, 8},  {2, 24}, {2, 16}, {2, 8},  {2, 0},
	                          {3, 24}, {3, 16}, {3, 8},  {3, 0}};
	for (int i = 0; i < 16; ++i)
		b[i] = byteOf (w[order[i][0]], order[i][1]);
#else
	for (int i = 0; i < 16; ++i)
		b[i] = byteOf (w[i / 4], 24 - 8 * (i % 4));
#endif
	return b;
}

std::array<uint8, 16> toBytes (const TUID tuid)
{
	std::array<uint8, 16> b {};
	std::memcpy (b.data (), tuid, 16);
	return b;
}

// A fixed-width text field: the text, then zero bytes up to the end of the field.
::testing::AssertionResult isZeroPadded (const char8* field, size_t width, const char* text)
{
	const size_t length = std::strlen (text);
	if (length >= width)
		return ::testing::AssertionFailure () << "\"" << text << "\" does not fit " << width;
	if (std::memcmp (field, text, length) != 0)
		return ::testing::AssertionFailure ()
		       << "holds \"" << std::string (field, strnlen (field, width)) << "\", expected \""
		       << text << "\"";
	for (size_t i = length; i < width; ++i)
	{
		if (field[i] != 0)
			return ::testing::AssertionFailure ()
			       << "byte " << i << " after \"" << text << "\" is " << int (field[i]);
	}
	return ::testing::AssertionSuccess ();
}

#define EXPECT_FIELD(record, field, text, what) \
	EXPECT_TRUE (isZeroPadded (record.field, sizeof (record.field), text)) \
	    << what << ": " #field

// Checks all six records of a factory, field by field, in registration order.
void expectClassRecords (IPluginFactory* factory)
{
	FUnknownPtr<IPluginFactory2> factory2 (factory);
	ASSERT_TRUE (factory2);
	ASSERT_EQ (factory2->countClasses (), kRecordCount);
	for (int32 i = 0; i < kRecordCount; ++i)
	{
		const ClassRecord& expected = kRecords[i];
		const std::string what = "record " + std::to_string (i) + " (" + expected.name + ")";
		PClassInfo2 info {};
		ASSERT_EQ (factory2->getClassInfo2 (i, &info), kResultOk) << what;

		EXPECT_EQ (toBytes (info.cid), cidBytes (expected.words)) << what;
		EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances) << what;
		EXPECT_FIELD (info, category, expected.category, what);
		EXPECT_FIELD (info, name, expected.name, what);
		EXPECT_EQ (info.classFlags, expected.classFlags) << what;
		EXPECT_FIELD (info, subCategories, expected.subCategories, what);
		EXPECT_FIELD (info, vendor, "", what);
		EXPECT_FIELD (info, version, kVersion, what);
		EXPECT_FIELD (info, sdkVersion, kSdkVersion, what);
	}
}

// The editor reads its description from the bundle's Resources folder, which VSTGUI derives
// from the library handle that the module entry hands to the module's init hook. The parallel
// compressor's description exists only there, so its editor has a size only when the folder
// was found.
::testing::AssertionResult editorHasItsSize (IPluginFactory* factory, const ClassRecord& record)
{
	const auto cid = cidBytes (record.words);
	IEditController* created = nullptr;
	if (factory->createInstance (reinterpret_cast<const char*> (cid.data ()), IEditController::iid,
	                             reinterpret_cast<void**> (&created)) != kResultOk)
		return ::testing::AssertionFailure () << record.name << " not created";
	auto controller = owned (created);
	// The SDK's HostApplication is not reference counted (release does nothing): its owner
	// keeps it, here on the stack.
	HostApplication host;
	if (controller->initialize (&host) != kResultOk)
		return ::testing::AssertionFailure () << record.name << " not initialised";
	auto view = owned (controller->createView (ViewType::kEditor));
	ViewRect size {};
	const bool sized = view && view->getSize (&size) == kResultOk && size.getWidth () > 0 &&
	                   size.getHeight () > 0;
	view = nullptr;
	controller->terminate ();
	if (!sized)
		return ::testing::AssertionFailure ()
		       << record.name << "'s editor has no size: its description was not found";
	return ::testing::AssertionSuccess ();
}

using GetFactoryFunc = IPluginFactory* (PLUGIN_API*) ();
using BoolFunc = bool (*) ();

// The module loaded as a host loads it (dlopen, ModuleEntry, GetPluginFactory), plus a handle
// of our own on the same library for the exports that the hosting module does not offer.
class ModuleTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		std::string error;
		module = VST3::Hosting::Module::create (kBundlePath, error);
		ASSERT_TRUE (module) << error;
		library = dlopen (libraryPath ().data (), RTLD_LAZY | RTLD_NOLOAD);
		ASSERT_NE (library, nullptr) << dlerror ();
	}

	void TearDown () override
	{
		module.reset ();
		if (library)
			dlclose (library);
	}

	IPluginFactory* factory () const { return module->getFactory ().get (); }

	template <typename T>
	T symbol (const char* name) const
	{
		return reinterpret_cast<T> (dlsym (library, name));
	}

	VST3::Hosting::Module::Ptr module;
	void* library {nullptr};
};

//------------------------------------------------------------------------
TEST_F (ModuleTest, ExportsTheEntryPointsByUnmangledName)
{
	for (const char* name : {"GetPluginFactory", "InitDll", "ExitDll", "ModuleEntry", "ModuleExit"})
		EXPECT_NE (dlsym (library, name), nullptr) << name;

	// The module hooks are internal: only the entry points above reach them.
	for (const char* name : {"InitModule", "DeinitModule", "_Z10InitModulev", "_Z12DeinitModulev"})
		EXPECT_EQ (dlsym (library, name), nullptr) << name;
}

TEST_F (ModuleTest, FactoryInformation)
{
	PFactoryInfo info {};
	ASSERT_EQ (factory ()->getFactoryInfo (&info), kResultOk);
	EXPECT_FIELD (info, vendor, "Morvath", "factory");
	EXPECT_FIELD (info, url, "https://www.morvath.example", "factory");
	EXPECT_FIELD (info, email, "mailto:support@morvath.example", "factory");
	EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (ModuleTest, ClassRecordsInRegistrationOrder)
{
	expectClassRecords (factory ());
}

TEST_F (ModuleTest, ClassIdsAreSixDistinctFixedValues)
{
	std::set<std::array<uint8, 16>> seen;
	for (const auto& record : kRecords)
	{
		TUID tuid {};
		record.uid.toTUID (tuid);
		EXPECT_EQ (toBytes (tuid), cidBytes (record.words)) << record.name;
		seen.insert (toBytes (tuid));
	}
	EXPECT_EQ (seen.size (), static_cast<size_t> (kRecordCount));
}

TEST_F (ModuleTest, EveryClassIsCreatedInitialisedAndTerminated)
{
	HostApplication host; // not reference counted: kept here, see editorHasItsSize
	for (int32 i = 0; i < kRecordCount; ++i)
	{
		const ClassRecord& record = kRecords[i];
		SCOPED_TRACE (record.name);
		const auto cid = cidBytes (record.words);
		const auto* cidString = reinterpret_cast<const char*> (cid.data ());

		IPtr<IPluginBase> object;
		if (record.controllerIndex != kNoController)
		{
			IAudioProcessor* processor = nullptr;
			ASSERT_EQ (factory ()->createInstance (cidString, IAudioProcessor::iid,
			                                       reinterpret_cast<void**> (&processor)),
			           kResultOk);
			auto audioProcessor = owned (processor);
			FUnknownPtr<IComponent> component (audioProcessor);
			ASSERT_TRUE (component);
			ASSERT_EQ (component->initialize (&host), kResultOk);

			TUID controllerCid {};
			ASSERT_EQ (component->getControllerClassId (controllerCid), kResultOk);
			EXPECT_EQ (toBytes (controllerCid), cidBytes (kRecords[record.controllerIndex].words))
			    << "names " << kRecords[record.controllerIndex].name;
			object = component;
		}
		else
		{
			IEditController* controller = nullptr;
			ASSERT_EQ (factory ()->createInstance (cidString, IEditController::iid,
			                                       reinterpret_cast<void**> (&controller)),
			           kResultOk);
			auto editController = owned (controller);
			ASSERT_EQ (editController->initialize (&host), kResultOk);
			object = editController;
		}
		EXPECT_EQ (object->terminate (), kResultOk);
	}
}

TEST_F (ModuleTest, GetPluginFactoryHandsOutTheLivingFactory)
{
	auto getPluginFactory = symbol<GetFactoryFunc> ("GetPluginFactory");
	ASSERT_NE (getPluginFactory, nullptr);

	// The hosting module holds the factory; each further call adds one reference to it.
	IPluginFactory* first = getPluginFactory ();
	IPluginFactory* second = getPluginFactory ();
	EXPECT_EQ (first, factory ());
	EXPECT_EQ (second, factory ());
	EXPECT_EQ (first->countClasses (), kRecordCount);
	EXPECT_EQ (first->addRef (), 4u);
	EXPECT_EQ (first->release (), 3u);
	EXPECT_EQ (second->release (), 2u);
	EXPECT_EQ (first->release (), 1u);
}

TEST_F (ModuleTest, FactoryIsRebuiltAfterItsLastRelease)
{
	auto getPluginFactory = symbol<GetFactoryFunc> ("GetPluginFactory");
	ASSERT_NE (getPluginFactory, nullptr);

	// Unloading the hosting module releases its reference, the last one; our own handle keeps
	// the library loaded.
	module.reset ();

	for (int round = 0; round < 2; ++round)
	{
		SCOPED_TRACE ("rebuild " + std::to_string (round + 1));
		IPluginFactory* rebuilt = getPluginFactory ();
		ASSERT_NE (rebuilt, nullptr);
		EXPECT_EQ (rebuilt->addRef (), 2u) << "a new factory starts with one reference";
		EXPECT_EQ (rebuilt->release (), 1u);
		expectClassRecords (rebuilt);

		IPluginFactory* again = getPluginFactory ();
		EXPECT_EQ (again, rebuilt);
		EXPECT_EQ (again->release (), 1u);
		EXPECT_EQ (rebuilt->release (), 0u) << "the last release destroys the factory";
	}
}

TEST_F (ModuleTest, InitDllAndExitDllSucceedInAnyNumberAndOrder)
{
	auto initDll = symbol<BoolFunc> ("InitDll");
	auto exitDll = symbol<BoolFunc> ("ExitDll");
	ASSERT_NE (initDll, nullptr);
	ASSERT_NE (exitDll, nullptr);

	struct Case
	{
		const char* name;
		const char* calls; // I: InitDll, E: ExitDll
	};
	const Case cases[] = {
	    {"pair", "IE"},
	    {"exit before any init", "EIE"},
	    {"repeated exits", "EEE"},
	    {"nested pairs", "IIEE"},
	    {"more inits than exits", "IIIE"},
	    {"the rest undone, and one exit more", "EEE"},
	};
	for (const auto& c : cases)
	{
		for (const char* call = c.calls; *call; ++call)
		{
			const bool result = (*call == 'I') ? initDll () : exitDll ();
			EXPECT_TRUE (result) << c.name << ": call " << (call - c.calls) << " (" << *call << ")";
		}
	}

	// The hosting module's own entry still holds the module's set-up: its editors still work.
	EXPECT_TRUE (editorHasItsSize (factory (), kRecords[5]));
}

TEST_F (ModuleTest, EditorsReadTheBundleResources)
{
	EXPECT_TRUE (editorHasItsSize (factory (), kRecords[2]));
	EXPECT_TRUE (editorHasItsSize (factory (), kRecords[5]));
}

TEST_F (ModuleTest, InitDllSetsTheModuleUpLikeModuleEntry)
{
	auto getPluginFactory = symbol<GetFactoryFunc> ("GetPluginFactory");
	auto initDll = symbol<BoolFunc> ("InitDll");
	auto exitDll = symbol<BoolFunc> ("ExitDll");
	ASSERT_TRUE (getPluginFactory && initDll && exitDll);

	// The hosting module's ModuleExit tears the module's set-up down; our handle keeps the
	// library loaded for a host that enters through InitDll instead.
	module.reset ();
	ASSERT_TRUE (initDll ());
	auto factory = owned (getPluginFactory ());
	ASSERT_TRUE (factory);
	EXPECT_TRUE (editorHasItsSize (factory, kRecords[5]));
	factory = nullptr;
	EXPECT_TRUE (exitDll ());
}

TEST_F (ModuleTest, ModuleInfoMatchesTheFactory)
{
	auto path = VST3::Hosting::Module::getModuleInfoPath (kBundlePath);
	ASSERT_TRUE (path) << "no Contents/Resources/moduleinfo.json in " << kBundlePath;
	std::ifstream file (*path);
	std::stringstream json;
	json << file.rdbuf ();
	std::stringstream errors;
	auto moduleInfo = ModuleInfoLib::parseJson (json.str (), &errors);
	ASSERT_TRUE (moduleInfo) << errors.str ();

	EXPECT_EQ (moduleInfo->name, "zelkovar");
	EXPECT_EQ (moduleInfo->version, kVersion);
	EXPECT_EQ (moduleInfo->factoryInfo.vendor, "Morvath");
	EXPECT_EQ (moduleInfo->factoryInfo.url, "https://www.morvath.example");
	EXPECT_EQ (moduleInfo->factoryInfo.email, "mailto:support@morvath.example");
	EXPECT_EQ (moduleInfo->factoryInfo.flags, PFactoryInfo::kUnicode);

	ASSERT_EQ (moduleInfo->classes.size (), static_cast<size_t> (kRecordCount));
	for (int32 i = 0; i < kRecordCount; ++i)
	{
		const ClassRecord& expected = kRecords[i];
		const auto& actual = moduleInfo->classes[i];
		SCOPED_TRACE (expected.name);
		TUID tuid {};
		std::memcpy (tuid, cidBytes (expected.words).data (), 16);
		EXPECT_EQ (actual.cid, VST3::UID (tuid).toString ());
		EXPECT_EQ (actual.name, expected.name);
		EXPECT_EQ (actual.category, expected.category);
		// Hosts read an empty class vendor as the factory's.
		EXPECT_EQ (actual.vendor, "Morvath");
		EXPECT_EQ (actual.version, kVersion);
		EXPECT_EQ (actual.sdkVersion, kSdkVersion);
		EXPECT_EQ (actual.cardinality, PClassInfo::kManyInstances);
		EXPECT_EQ (actual.flags, expected.classFlags);
		const std::vector<std::string> subCategories =
		    expected.classFlags ? std::vector<std::string> {"Fx", "Dynamics"}
		                        : std::vector<std::string> {};
		EXPECT_EQ (actual.subCategories, subCategories);
	}
}

} // anonymous
