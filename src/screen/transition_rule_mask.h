#pragma once
// The pixel work of a rule wipe: tiling a greyscale rule image over the game
// area, and turning the rule into the alpha mask of the prepared picture for
// one threshold. The new picture shows first where the rule is dark; the
// edge between shown and hidden is a ramp 2 x vague rule levels wide.
#include <array>
#include <cstdint>

#include "graphics/surface.h"

namespace corvane {

// Mask value (255 shows the prepared picture) for every rule level at this
// threshold. vague 0 (or less) gives a hard edge: there is no ramp to divide.
std::array<uint8_t, 256> RuleMaskTable(int32_t threshold, int32_t vague);

// Fills rule (already initialised, format 0) with source repeated in both
// directions. Both surfaces must be format 0 with pixels; returns true when
// they are not.
bool TileRule(ISurface& source, ISurface& rule);

// Writes the mask for the threshold: as the byte of a format-0 mask, or as
// the alpha byte of a format-2 one (its colour bytes are left alone). The
// rule and the mask must have the same size; returns true when they do not.
bool ComputeRuleMask(ISurface& rule, ISurface& mask, int32_t threshold, int32_t vague);

}  // namespace corvane
