#pragma once
// The sound list file (.dxw): a short header, then every item with its name, its
// looped flag, its voice limit and its wave as a whole RIFF WAVE file. The layout is
// in docs/formats.md. The reader checks every length against the file before it
// allocates anything and throws std::runtime_error naming the file and the fault.

#include "platform/wave_data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "HDXW" and the one version this reader knows.
inline constexpr char DxwMagic[4] = {'H', 'D', 'X', 'W'};
inline constexpr std::uint16_t DxwVersion = 1;

std::vector<WaveData> ReadDxwFile(const std::string& path);
std::vector<WaveData> ReadDxwBytes(const std::uint8_t* data, std::size_t size,
                                   const std::string& nameForErrors);

// Writes the list through a temporary file beside `path`, so a failed write never
// leaves a half-written list behind. Throws on items the format cannot hold.
void WriteDxwFile(const std::string& path, const std::vector<WaveData>& items);
std::vector<std::uint8_t> EncodeDxw(const std::vector<WaveData>& items,
                                    const std::string& nameForErrors);
