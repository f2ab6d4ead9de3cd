// The CRC-16 that a nodelist's first line carries: polynomial 0x1021, start
// value 0, bits most significant first, no final inversion.
#pragma once

#include <cstdint>
#include <string_view>

// Continues crc over data; Crc16("123456789") is 0x31C3.
uint16_t Crc16(std::string_view data, uint16_t crc = 0);
