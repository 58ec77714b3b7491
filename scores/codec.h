#pragma once
// The game's own reversible text encoding: any text (byte 0 included) becomes a
// code text of upper-case letters and digits, five bits a symbol, and back. It
// keeps Config.cfg readable line by line and puts the score payload into a URL
// without escaping.

#include <string>
#include <string_view>

// The 32 symbols, 23 letters and 9 digits; the symbol of value v stands at
// index v. Config.cfg and the score server depend on this exact order.
inline constexpr char CodecAlphabet[] = "EA32DVP6CQ4BKJHRXSNG07YFUM8T9W5Z";

// Encodes the bytes of the text, most significant bit first. The bit string is
// filled with zeros at its front to a multiple of 5, so n bytes give
// ceil(8n / 5) symbols.
std::string EncodeText(std::string_view text);

// Decodes a code text, skipping every character that is not a symbol. The bit
// string is filled with zeros at its front to a multiple of 8, so a text whose
// length was not a multiple of 5 comes back with one byte 0 in front.
std::string DecodeText(std::string_view code);
