// One enciphered save file: the record's bytes XORed with a repeating key text, then
// written as Base64 text. The key texts are fixed by the save-file format, so files from
// any install read back; the scheme only keeps the files from being read by eye.
// Depends on: engine FileUtils (the writable directory, atomic replacement), Base64.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/persistence/SaveFiles.h"

// A value object created on the stack for one read or one write of a save file.
class CryptoFile {
public:
    // `path`: a name in the writable directory ("save.dat") or a full path inside it.
    CryptoFile(std::string path, std::string key);

    // Enciphers a copy of the bytes and hands their Base64 text to the writer thread, which
    // replaces the file atomically (readers and a killed process see the old file or the new
    // one, never a torn one). An existing file that cannot be read is kept aside first, never
    // written over. False when the write was refused at once (a name outside the data
    // folder, a folder that is gone); a failure on the writer thread reaches the game at the
    // next frame (FileUtils::takeWriteFailures, SaveNotice).
    bool write(const char* data, int length);

    // Reads the whole file and sets `length` to the number of decoded bytes (0 for a
    // missing or empty file). The bytes are deciphered into `buffer` only when they fit in
    // `capacity`; a longer content is reported with its own length and nothing is copied,
    // so a caller comparing the length with its record size treats it as no record.
    void read(char* buffer, int& length, int capacity);

    // Reads one record that must be exactly one of `lengths` bytes long (and no longer than
    // `capacity`). A file that exists but cannot be read, is not exact Base64 or holds any
    // other length is kept aside (logged) and reads like a missing one: `length` 0, and the
    // result says which of the two it was.
    enum class Outcome { Missing, Read, KeptAside };
    Outcome readRecord(char* buffer, int& length, int capacity, std::initializer_list<int> lengths);

    // The XOR step in place; the two are the same operation.
    void _encrypt(char* data, int length) const;
    void _decrypt(char* data, int length) const;

    static std::string _base64_encode(const unsigned char* data, int length);
    static std::vector<unsigned char> _base64_decode(const std::string& text, int& length);

    const std::string& path() const { return _path; }

private:
    std::string _path;
    std::string _key;
};
