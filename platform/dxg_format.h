#pragma once
// The .dxg picture-list file: a magic and version, the pictures (name, frame
// size, frame count, transparent colour, PNG-compressed pixels) and the
// 256-entry colour table. docs/formats.md describes the layout.

#include "platform/picture_data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Limits the reader enforces before it allocates anything; the writer refuses
// pictures beyond them too, so every file it writes can be read back.
constexpr std::uint32_t kDxgVersion = 1;
constexpr std::size_t kDxgMaxPictures = 1024;
constexpr int kDxgMaxFrameSide = 4096;
constexpr std::uint64_t kDxgMaxPixelsPerPicture = 16u * 1024u * 1024u;
// A list decodes to at most 64 MiB of pixels (four bytes each), far above the
// game's own lists, so that a small file cannot ask for all the memory.
constexpr std::uint64_t kDxgMaxPixelsPerList = 16u * 1024u * 1024u;
constexpr std::uint64_t kDxgMaxFileBytes = 256u * 1024u * 1024u;

// Reads a whole picture list. Throws std::runtime_error naming the file and what
// is wrong when it is missing, unreadable or damaged.
std::vector<PictureData> ReadDxgFile(const std::string& path, ColorTable256& colorTable);

// The same for a list already in memory; nameForErrors stands in the messages.
std::vector<PictureData> ReadDxgBytes(const std::uint8_t* data, std::size_t size,
                                      ColorTable256& colorTable, const std::string& nameForErrors);

// Encodes a picture list; throws std::runtime_error naming nameForErrors when a
// picture is not fit to be stored.
std::vector<std::uint8_t> WriteDxgBytes(const std::vector<PictureData>& pictures,
                                        const ColorTable256& colorTable,
                                        const std::string& nameForErrors);

// Writes a picture list. The file is written beside its final name and renamed
// into place, so a failure never leaves a half-written list. Throws
// std::runtime_error naming the file on failure.
void WriteDxgFile(const std::string& path, const std::vector<PictureData>& pictures,
                  const ColorTable256& colorTable);
