// Checked variants of the standard string and memory functions.
//
// Each takes the calling source unit's name and line first. A null pointer
// argument is reported on standard error and ends the program with exit code 1;
// otherwise the function does what the standard one does.
#pragma once

#include <cstdint>

uint32_t x_strlen(const char* pszUnit, uint32_t line, const char* psz);
char* x_strcpy(const char* pszUnit, uint32_t line, char* psz1, const char* psz2);
char* x_strcat(const char* pszUnit, uint32_t line, char* psz1, const char* psz2);
int x_strcmp(const char* pszUnit, uint32_t line, const char* psz1, const char* psz2);
char* x_strchr(const char* pszUnit, uint32_t line, const char* psz, int ch);
void* x_memset(const char* pszUnit, uint32_t line, void* p, int ch, uint32_t n);
int x_memcmp(const char* pszUnit, uint32_t line, const void* p1, const void* p2, uint32_t n);
void* x_memcpy(const char* pszUnit, uint32_t line, void* p1, const void* p2, uint32_t n);

// Callers define `kUnit` (their source unit's name) and use these forms.
#define X_STRLEN(psz) x_strlen(kUnit, __LINE__, (psz))
#define X_STRCPY(d, s) x_strcpy(kUnit, __LINE__, (d), (s))
#define X_STRCAT(d, s) x_strcat(kUnit, __LINE__, (d), (s))
#define X_STRCMP(a, b) x_strcmp(kUnit, __LINE__, (a), (b))
#define X_STRCHR(psz, ch) x_strchr(kUnit, __LINE__, (psz), (ch))
#define X_MEMSET(p, ch, n) x_memset(kUnit, __LINE__, (p), (ch), static_cast<uint32_t>(n))
#define X_MEMCMP(a, b, n) x_memcmp(kUnit, __LINE__, (a), (b), static_cast<uint32_t>(n))
#define X_MEMCPY(d, s, n) x_memcpy(kUnit, __LINE__, (d), (s), static_cast<uint32_t>(n))
