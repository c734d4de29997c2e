#pragma once

namespace Steinberg {
namespace Vst {

// Decibels per decade of linear amplitude: dB = 20 * log10(amplitude).
constexpr float kDbPerDecade = 20.0f;

} // namespace Vst
} // namespace Steinberg
