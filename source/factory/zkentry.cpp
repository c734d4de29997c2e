// The module's factory: six classes, registered in a fixed order.
//
// InitModule and DeinitModule come from the SDK's moduleinit.cpp (library `sdk`). The module
// has nothing of its own to set up or tear down, so it registers no ModuleInitializer; the
// SDK's hooks still run VSTGUI's own initialiser, which needs the module handle that the
// platform entry received. Defining the two hooks here would clash with that archive member,
// which the editor support pulls in anyway.

#include "classids.h"
#include "zkpcontr.h"
#include "zkpproc.h"
#include "zkpscproc.h"
#include "zkscontr.h"
#include "zksproc.h"
#include "zksscproc.h"
#include "zkversion.h"

#include "public.sdk/source/main/pluginfactory.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#define stringCompanyName "Morvath"
#define stringCompanyWeb "https://www.morvath.example"
#define stringCompanyEmail "mailto:support@morvath.example"

// The SDK version the classes were first published with; hosts compare it, so it stays.
#define stringSdkVersion "VST 3.6.14"
#define stringSubCategories "Fx|Dynamics"

// BEGIN_FACTORY_DEF keeps the factory in the SDK's gPluginFactory: built on the first call,
// shared while it lives, rebuilt after its destructor has cleared the pointer. Each DEF_CLASS2
// fills its record once per process (a function-local static) with every text zero-padded
// and the vendor empty, and registers it with a null context.
BEGIN_FACTORY_DEF (stringCompanyName, stringCompanyWeb, stringCompanyEmail)

	DEF_CLASS2 (INLINE_UID_FROM_FUID (Vst::ZKSProcUID), PClassInfo::kManyInstances,
	            kVstAudioEffectClass, "DO Zuda", Vst::kDistributable, stringSubCategories,
	            ZK_VERSION_STR, stringSdkVersion, Vst::ZKSProc::createInstance)

	DEF_CLASS2 (INLINE_UID_FROM_FUID (Vst::ZKSSCProcUID), PClassInfo::kManyInstances,
	            kVstAudioEffectClass, "DO Zuda sidechain", Vst::kDistributable,
	            stringSubCategories, ZK_VERSION_STR, stringSdkVersion,
	            Vst::ZKSSCProc::createInstance)

	DEF_CLASS2 (INLINE_UID_FROM_FUID (Vst::ZKSContrUID), PClassInfo::kManyInstances,
	            kVstComponentControllerClass, "DO ZudaController", 0, "", ZK_VERSION_STR,
	            stringSdkVersion, Vst::ZKSContr::createInstance)

	DEF_CLASS2 (INLINE_UID_FROM_FUID (Vst::ZKPProcUID), PClassInfo::kManyInstances,
	            kVstAudioEffectClass, "VE RUzor", Vst::kDistributable, stringSubCategories,
	            ZK_VERSION_STR, stringSdkVersion, Vst::ZKPProc::createInstance)

	DEF_CLASS2 (INLINE_UID_FROM_FUID (Vst::ZKPSCProcUID), PClassInfo::kManyInstances,
	            kVstAudioEffectClass, "VE RUzor sidechain", Vst::kDistributable,
	            stringSubCategories, ZK_VERSION_STR, stringSdkVersion,
	            Vst::ZKPSCProc::createInstance)

	DEF_CLASS2 (INLINE_UID_FROM_FUID (Vst::ZKPContrUID), PClassInfo::kManyInstances,
	            kVstComponentControllerClass, "VE RUzorController", 0, "", ZK_VERSION_STR,
	            stringSdkVersion, Vst::ZKPContr::createInstance)

END_FACTORY
