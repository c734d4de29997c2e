#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {
namespace Vst {

// Hosts store these in their projects: never change them.
static const FUID ZKSProcUID (0xA474A3F2, 0xC4DF4193, 0xAEDEF1C6, 0x57D7DF9C);
static const FUID ZKSSCProcUID (0xDAFE38D7, 0x867B48B8, 0xBF910425, 0xB5C1F82A);
static const FUID ZKSContrUID (0x2DD37FF1, 0xA6564342, 0x9AF75C49, 0xC9CD82FA);
static const FUID ZKPProcUID (0x36551FFA, 0xE3A4480D, 0x9D5E42A4, 0x26B7C760);
static const FUID ZKPSCProcUID (0x976C5624, 0x581A496A, 0xAD9E6EC1, 0xF6AA4D88);
static const FUID ZKPContrUID (0xC686FB69, 0x669C4BA7, 0xBCC58B14, 0xCC615460);

} // namespace Vst
} // namespace Steinberg
