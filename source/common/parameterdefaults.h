#pragma once

namespace Steinberg {
namespace Vst {

// Normalised defaults of the continuous parameters: the processors start with them and the
// controllers publish them. Stored projects rely on these exact 32-bit floats.
constexpr float kThresholdDefault = 0.6666667f; // -20 dB
constexpr float kRatioDefault = 0.15789473f; // slope 3/19, a ratio of 1.1875:1
constexpr float kGainDefault = 0.f; // 0 dB
constexpr float kAttackDefault = 0.32998323f; // about 1.23 ms
constexpr float kReleaseDefault = 0.6581197f; // about 258 ms
constexpr float kLevelDefault = 0.9f; // dry and wet: -6 dB

} // namespace Vst
} // namespace Steinberg
