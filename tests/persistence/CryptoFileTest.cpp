/*
 * Checks how records get to disk and back: the bytes are XORed with a repeating key, the result is
 * written as Base64 text, and reading undoes both steps. Writer and reader are separate CryptoFile
 * objects, so the file is all they share. A read reports the file's decoded length through its
 * second argument, even when the data is too long to be copied, and 0 for a missing or empty file.
 * A wrong key is not reported: the length is right and the bytes are not, so callers must check
 * the content.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <vector>

#include "TempDataDir.h"
#include "game/persistence/Base64.h"
#include "game/persistence/CryptoFile.h"
#include "game/persistence/SaveRecords.h"

using CryptoFileTest = TempDataDir;

namespace {

// The factor 31 is odd, so the pattern takes 256 steps to repeat, and a shifted or swapped byte
// would show up in a comparison.
std::vector<char> sampleBytes(int n) {
    std::vector<char> bytes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 31 + 7);
    return bytes;
}

}  // namespace

TEST_F(CryptoFileTest, ReadWithTheSameKeyGivesTheBytesBack) {
    const std::vector<char> bytes = sampleBytes(save::kGameRecordBytes);
    ASSERT_TRUE(CryptoFile("save.dat", save::kKeyGame).write(bytes.data(), static_cast<int>(bytes.size())));

    std::vector<char> back(save::kGameRecordBytes, 0);
    // The length starts at -1, a value no read gives, so the check shows that read has set it.
    int length = -1;
    CryptoFile("save.dat", save::kKeyGame).read(back.data(), length, save::kGameRecordBytes);
    EXPECT_EQ(length, save::kGameRecordBytes);
    EXPECT_EQ(back, bytes);
}

TEST_F(CryptoFileTest, ReadWithTheOtherKeyGivesTheLengthButOtherBytes) {
    const std::vector<char> bytes = sampleBytes(save::kBonusRecordBytes);
    ASSERT_TRUE(CryptoFile("gamemode_1.dat", save::kKeyBonus).write(bytes.data(), save::kBonusRecordBytes));

    std::vector<char> back(save::kBonusRecordBytes, 0);
    int length = -1;
    CryptoFile("gamemode_1.dat", save::kKeyGame).read(back.data(), length, save::kBonusRecordBytes);
    EXPECT_EQ(length, save::kBonusRecordBytes);
    int same = 0;
    // Some bytes may match by chance, wherever the two keys have the same character at the same
    // place. Fewer than half of the 28 is the limit, so up to 13 matches pass.
    for (int i = 0; i < length; ++i) same += back[static_cast<std::size_t>(i)] == bytes[static_cast<std::size_t>(i)];
    EXPECT_LT(same, length / 2) << "a wrong key must not give the record back";
}

TEST_F(CryptoFileTest, FileIsTheBase64OfTheKeyedBytes) {
    // Golden bytes: four zero bytes XOR the key's first four bytes, in Base64.
    const char zeros[4] = {0, 0, 0, 0};
    // XOR with zero leaves the key byte itself, so a record of zeros shows the pad on disk. A
    // change of key or encoding would make existing saves unreadable, and these fixed texts would
    // catch it.
    ASSERT_TRUE(CryptoFile("save.dat", save::kKeyGame).write(zeros, 4));
    ASSERT_TRUE(CryptoFile("gamemode_1.dat", save::kKeyBonus).write(zeros, 4));
    EXPECT_EQ(fileText("save.dat"), "S2lwIA==");       // "Kip "
    EXPECT_EQ(fileText("gamemode_1.dat"), "VGFtIA==");  // "Tam "

    // The pad restarts after 13 bytes of "Kip runs Fast".
    const std::vector<char> fourteen(14, 0);
    // Byte 13 uses key position 13 % 13 = 0, hence the second "K" at the end.
    ASSERT_TRUE(CryptoFile("k.dat", save::kKeyGame).write(fourteen.data(), 14));
    EXPECT_EQ(Base64ParseData(fileText("k.dat")), std::string("Kip runs FastK"));
}

TEST_F(CryptoFileTest, RemovedRecordOverAGameRecordReadsAsFourBytes) {
    const std::vector<char> bytes = sampleBytes(save::kGameRecordBytes);
    ASSERT_TRUE(CryptoFile("save.dat", save::kKeyGame).write(bytes.data(), save::kGameRecordBytes));
    const char removed[4] = {0, 0, 0, 0};
    // The shorter write has to replace the whole file. If a tail of the long record were left, the
    // length below would not be 4.
    ASSERT_TRUE(CryptoFile("save.dat", save::kKeyGame).write(removed, save::kRemovedRecordBytes));

    std::array<char, save::kGameRecordBytes> back{};
    int length = -1;
    CryptoFile("save.dat", save::kKeyGame).read(back.data(), length, save::kGameRecordBytes);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::memcmp(back.data(), removed, 4), 0);
}

TEST_F(CryptoFileTest, OversizedFileReportsItsLengthAndCopiesNothing) {
    const std::vector<char> bytes = sampleBytes(500);
    ASSERT_TRUE(CryptoFile("save.dat", save::kKeyGame).write(bytes.data(), 500));

    // A guard region after the caller's buffer shows that nothing is written past it.
    std::vector<char> buffer(save::kGameRecordBytes + 64, 'G');
    // The 500 bytes exceed even the buffer with its guard (412 + 64 = 476). The length is still
    // reported, which lets a caller tell an oversized file from a missing one.
    int length = -1;
    CryptoFile("save.dat", save::kKeyGame).read(buffer.data(), length, save::kGameRecordBytes);
    EXPECT_EQ(length, 500);
    for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 'G') << "byte " << i << " was overwritten";
}

TEST_F(CryptoFileTest, MissingOrEmptyFileReadsAsLengthZero) {
    std::array<char, 16> buffer{};
    int length = -1;
    CryptoFile("banana.dat", save::kKeyGame).read(buffer.data(), length, 16);
    EXPECT_EQ(length, 0);

    ASSERT_TRUE(engine::FileUtils::getInstance()->writeFileAtomically("banana.dat", std::string_view("")));
    // The length is set back to -1 so that the 0 left by the first read cannot pass for the result
    // of the second.
    length = -1;
    CryptoFile("banana.dat", save::kKeyGame).read(buffer.data(), length, 16);
    EXPECT_EQ(length, 0);
}
