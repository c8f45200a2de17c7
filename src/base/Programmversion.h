#pragma once
// The program's version: major version, minor version and release. One constant for the about
// box, the version the client files record, the backup marker, the web update's comparison with
// the server and the backup name of the program file.
#include <cstdint>

inline constexpr int16_t ProgrammHauptversion = 36;
inline constexpr int16_t ProgrammNebenversion = 0;
inline constexpr int16_t ProgrammRelease = 2;
