// Turning one raw device state into a device record's down bits and stick
// records. The record's reading must be cleared first (GxInputDevice::ClearReading).
#pragma once

#include <cstdint>

#include "core/input_device.h"
#include "platform/input/input_source.h"

// Directions of a sector, as offsets from a direction group's base bit.
constexpr uint32_t kGxInputDirUp = 1u << 0;
constexpr uint32_t kGxInputDirDown = 1u << 1;
constexpr uint32_t kGxInputDirLeft = 1u << 2;
constexpr uint32_t kGxInputDirRight = 1u << 3;

// The directions of a whole-degree angle clockwise from up (0 to 365; other
// angles have none).
uint32_t GxInputSectorDirections(int32_t degrees);

void GxInputReadKeyboardState(GxInputDevice& device, const GxSysKeyboardState& state);
void GxInputReadMouseState(GxInputDevice& device, const GxSysMouseState& state);
void GxInputReadPadState(GxInputDevice& device, const GxSysPadState& state);
