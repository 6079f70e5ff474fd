// Base64 text of the save files (standard alphabet, "=" padding, no line breaks), written
// and read by the cipher file and by the high-score file. Decoding stops at the first "="
// or at the first character outside the alphabet, so a trailing line break or a blank ends
// the data; a partial last group still yields its whole bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base64 {

std::string encode(const unsigned char* data, std::size_t length);
std::vector<unsigned char> decode(std::string_view text);
// Decodes only text exactly as encode() writes it: whole groups of four, "=" padding only at
// the end, nothing else but a final line break. False (and `out` empty) for anything else, such as a cut-off file.
bool decodeExact(std::string_view text, std::vector<unsigned char>& out);

}  // namespace base64

// The Base64 text of the bytes (the high-score file's encoding).
std::string Base64SaveData(const unsigned char* data, unsigned length);
// The decoded bytes of the text, as a byte string.
std::string Base64ParseData(const std::string& text);
