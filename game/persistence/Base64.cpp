#include "game/persistence/Base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of an alphabet character, or -1 for anything that ends the data.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

namespace base64 {

std::string encode(const unsigned char* data, std::size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        out += kAlphabet[b2 & 63];
    }
    const std::size_t rest = length - i;
    if (rest == 1) {
        const unsigned b0 = data[i];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[(b0 & 3) << 4];
        out += "==";
    } else if (rest == 2) {
        const unsigned b0 = data[i], b1 = data[i + 1];
        out += kAlphabet[b0 >> 2];
        out += kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        out += kAlphabet[(b1 & 15) << 2];
        out += '=';
    }
    return out;
}

std::vector<unsigned char> decode(std::string_view text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int v = sextet(c);
        if (v < 0) break;  // "=", a line break, a blank or any foreign character
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    if (count > 0) {
        // Complete the partial group with zero values; it yields one byte fewer than its
        // number of characters (a lone character yields nothing).
        group <<= 6 * (4 - count);
        if (count >= 2) out.push_back(static_cast<unsigned char>(group >> 16));
        if (count >= 3) out.push_back(static_cast<unsigned char>(group >> 8));
    }
    return out;
}

bool decodeExact(std::string_view text, std::vector<unsigned char>& out) {
    out.clear();
    // A line break at the end (a file saved by an editor) is not part of the data.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.size() % 4 != 0) return false;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (sextet(text[i]) < 0) return false;
    out = decode(text);
    // Exactly the bytes a group of four with this padding holds, and the padding bits clear.
    if (out.size() != text.size() / 4 * 3 - padding) {
        out.clear();
        return false;
    }
    if (base64::encode(out.data(), out.size()) != text) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace base64

std::string Base64SaveData(const unsigned char* data, unsigned length) {
    return base64::encode(data, length);
}

std::string Base64ParseData(const std::string& text) {
    const std::vector<unsigned char> bytes = base64::decode(text);
    return std::string(bytes.begin(), bytes.end());
}
