// Decimal numbers as the standard atoi reads them (leading white space, an
// optional sign, digits up to the first other character), kept to 16 bits.
#pragma once

#include <cstdint>

// The low 16 bits of the number at psz (0 when no digits follow). When ppEnd
// is given it receives the position after the digits read (psz itself when
// there were none).
uint16_t AtoiLow16(const char* psz, const char** ppEnd = nullptr);
