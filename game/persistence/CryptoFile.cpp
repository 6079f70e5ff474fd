#include "game/persistence/CryptoFile.h"

#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/persistence/Base64.h"

CryptoFile::CryptoFile(std::string path, std::string key) : _path(std::move(path)), _key(std::move(key)) {}

// XOR with the same key byte twice gives the byte back, for example 0x41 ^ 0x21 = 0x60 and 0x60 ^
// 0x21 = 0x41, so _decrypt can simply call this. An empty key leaves the bytes as they are.
void CryptoFile::_encrypt(char* data, int length) const {
    const std::size_t keyLength = _key.size();
    if (keyLength == 0 || data == nullptr) return;
    // The pad restarts at the key's first byte every keyLength bytes and at every file start.
    for (int i = 0; i < length; ++i) data[i] = static_cast<char>(data[i] ^ _key[static_cast<std::size_t>(i) % keyLength]);
}

void CryptoFile::_decrypt(char* data, int length) const { _encrypt(data, length); }

std::string CryptoFile::_base64_encode(const unsigned char* data, int length) {
    return base64::encode(data, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::vector<unsigned char> CryptoFile::_base64_decode(const std::string& text, int& length) {
    std::vector<unsigned char> bytes = base64::decode(text);
    length = static_cast<int>(bytes.size());
    return bytes;
}

bool CryptoFile::write(const char* data, int length) {
    if (length < 0 || (length > 0 && data == nullptr)) {
        engine::log("CryptoFile::write refused a record of length %d for %s", length, _path.c_str());
        return false;
    }
    std::vector<char> copy(static_cast<std::size_t>(length) + 1, 0);
    if (length > 0) std::memcpy(copy.data(), data, static_cast<std::size_t>(length));
    _encrypt(copy.data(), length);
    std::string text = _base64_encode(reinterpret_cast<const unsigned char*>(copy.data()), length);
    // The disk's part (the unreadable-file check, write, sync, rename) runs on the writer thread.
    return engine::FileUtils::getInstance()->writeFileInBackground(_path, std::move(text),
                                                                   save::keepAsideIfUnreadable(_path));
}

void CryptoFile::read(char* buffer, int& length, int capacity) {
    length = 0;
    const std::vector<uint8_t> raw = engine::FileUtils::getInstance()->getDataFromWritablePath(_path);
    if (raw.empty()) return;
    const std::string text(raw.begin(), raw.end());
    int decodedLength = 0;
    // Decoding stops at the first foreign character, so a damaged file may show up here merely as
    // a shorter length.
    std::vector<unsigned char> bytes = _base64_decode(text, decodedLength);
    if (decodedLength > capacity || buffer == nullptr) {
        engine::log("CryptoFile::read %s holds %d bytes, more than the %d expected; not copied", _path.c_str(),
                    decodedLength, capacity);
        length = decodedLength;
        return;
    }
    if (decodedLength > 0) std::memcpy(buffer, bytes.data(), static_cast<std::size_t>(decodedLength));
    _decrypt(buffer, decodedLength);
    length = decodedLength;
}

CryptoFile::Outcome CryptoFile::readRecord(char* buffer, int& length, int capacity, std::initializer_list<int> lengths) {
    length = 0;
    std::string text;
    std::string why;
    switch (save::readWritableFile(_path, text, &why)) {
        case save::ReadStatus::Missing: return Outcome::Missing;
        case save::ReadStatus::Unreadable:
            save::keepAside(_path, "cannot be read (" + why + ")");
            return Outcome::KeptAside;
        case save::ReadStatus::Read: break;
    }
    std::vector<unsigned char> bytes;
    if (!base64::decodeExact(text, bytes)) {
        save::keepAside(_path, "is not Base64 text (truncated or damaged)");
        return Outcome::KeptAside;
    }
    const int decodedLength = static_cast<int>(bytes.size());
    bool expected = false;
    // With lengths {28, 4}, a file that decodes to 27 bytes is kept aside. The test comes before
    // the copy, so the buffer stays untouched unless the outcome is Read.
    for (int n : lengths) expected = expected || n == decodedLength;
    if (!expected || decodedLength > capacity || buffer == nullptr) {
        save::keepAside(_path, "holds " + std::to_string(decodedLength) + " bytes, not a record");
        return Outcome::KeptAside;
    }
    if (decodedLength > 0) std::memcpy(buffer, bytes.data(), static_cast<std::size_t>(decodedLength));
    _decrypt(buffer, decodedLength);
    length = decodedLength;
    return Outcome::Read;
}
