#pragma once

#include "pluginterfaces/vst/vsttypes.h"

namespace Steinberg {
namespace Vst {

// Shared by processors, controllers and the editor descriptions (control tags).
enum ParameterId : ParamID
{
	kBypassId = 100,
	kThresholdId = 101,
	kRatioId = 102,
	kGainId = 103,
	kKneeId = 104,
	kAttackId = 105,
	kReleaseId = 106,
	kAutoId = 107,
	kDryId = 108,
	kWetId = 109,
	kDryMuteId = 111,
	kWetMuteId = 113,

	// Meter readings, sent by the processors as output parameter values.
	kIn1Id = 114,
	kIn2Id = 115,
	kGrId = 116,
	kDry1Id = 117,
	kDry2Id = 118,
	kWet1Id = 119,
	kWet2Id = 120,
	kOut1Id = 121,
	kOut2Id = 122,
	kInScreenId = 123,
	kDryScreenId = 125,
	kWetScreenId = 126,
	kOutScreenId = 127,
};

} // namespace Vst
} // namespace Steinberg
