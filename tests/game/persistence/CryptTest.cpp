/*
 * Pins the save cipher to known ciphertexts and checks its padding, its key rules and its
 * failures. The fixture sets a fixed key and initialisation vector, and the tests then encrypt,
 * decrypt or change the key on Crypt's shared state. That state outlives a test, so the teardown
 * goes back to the default key.
 */
#include "game/persistence/Crypt.h"

#include <gtest/gtest.h>

#include "engine/core/DebugCapture.h"
#include "tests/support/ScopedBuildSetting.h"

using korvane::UserCrypt::Crypt;
using namespace std::literals;

namespace {

// Fixed cipher settings, so that the ciphertexts below (made with `openssl enc -aes-128-cbc
// -nopad`) do not depend on the build's values.
class CryptTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Crypt::SetKey16("0123456789abcdef")); }
    void TearDown() override { Crypt::UseDefaultKey(); }

    // Being a member, the setting is in place before SetUp runs and lasts until after TearDown.
    korvane::test::ScopedBuildSetting iv_{"aesIV", "kV7rQ2mX9pL4sT1w"};
};

TEST_F(CryptTest, MatchesOpenSslWithZeroPadding) {
    // 29 bytes of JSON padded with three zero bytes.
    EXPECT_EQ(Crypt::Encrypt(R"({"keys":["a"],"values":["1"]})"), "UdB5Gxcu/xol+U6eT+IRV+Yj17bwPDPuY5zzmeaflMY=");
    // A text of exactly 16 bytes gets no padding block: the 24 Base64 characters hold 16 bytes.
    EXPECT_EQ(Crypt::Encrypt("0123456789ABCDEF"), "ouF7jyaGJFozZ81v2hKZvw==");
}

TEST_F(CryptTest, PaddingStopsAtTheBlockBoundary) {
    const struct {
        size_t plainBytes, cipherBytes;
    } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}};
    for (const auto& c : cases) {
        const auto cipher = Crypt::Encrypt(std::string(c.plainBytes, 'x'));
        ASSERT_TRUE(cipher.has_value());
        // Base64 turns each started group of 3 bytes into 4 characters: 16 bytes give 18 / 3 * 4 =
        // 24, and 32 give 34 / 3 * 4 = 44.
        EXPECT_EQ(cipher->size(), (c.cipherBytes + 2) / 3 * 4) << c.plainBytes;
    }
    // One byte past a block gives a whole block more, filled with 15 zero bytes.
    EXPECT_EQ(Crypt::Decrypt(*Crypt::Encrypt(std::string(17, 'x'))), std::string(17, 'x') + std::string(15, '\0'));
    EXPECT_EQ(Crypt::Decrypt(*Crypt::Encrypt(std::string(16, 'x'))), std::string(16, 'x'));
}

TEST_F(CryptTest, DecryptRejectsWhatIsNoCipherText) {
    EXPECT_FALSE(Crypt::Decrypt("not base64!").has_value());
    EXPECT_FALSE(Crypt::Decrypt("AAAAAAAAAAAAAAAAAAAA").has_value());  // 15 bytes: no whole block
    EXPECT_EQ(Crypt::Decrypt(""), "");
    // White space around the Base64 is ignored, so a line ending does not spoil the text.
    EXPECT_EQ(Crypt::Decrypt(" ouF7jyaGJFozZ81v2hKZvw==\r\n"), "0123456789ABCDEF");
}

TEST_F(CryptTest, KeyIsTheFirstSixteenCharacters) {
    const auto withShortKey = Crypt::Encrypt("hello");
    ASSERT_TRUE(Crypt::SetKey16("0123456789abcdefEXTRA"));
    EXPECT_EQ(Crypt::Encrypt("hello"), withShortKey);

    engine::DebugCapture log;
    EXPECT_FALSE(Crypt::SetKey16("0123456789abcde"));
    // 14 ASCII characters and one two-byte character make 16 bytes, yet the key is refused. A
    // refused key leaves the earlier one in use.
    EXPECT_FALSE(Crypt::SetKey16("0123456789abcd\xC3\xA9"));
    EXPECT_EQ(Crypt::Encrypt("hello"), withShortKey);
    EXPECT_EQ(log.Count("SetKey16"), 2);
}

TEST_F(CryptTest, AnotherKeyDoesNotGiveTheTextBack) {
    const auto cipher = Crypt::Encrypt("{\"keys\":[],\"values\":[]}");
    ASSERT_TRUE(Crypt::SetKey16("fedcba9876543210"));
    const auto plain = Crypt::Decrypt(*cipher);
    // Zero padding carries nothing to check, so a wrong key still yields a value. Callers have to
    // judge the text itself.
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->find("keys"), std::string::npos);
}

TEST_F(CryptTest, DefaultKeyComesFromTheBuildSettings) {
    Crypt::UseDefaultKey();
    // Set after UseDefaultKey on purpose: the result shows that the setting is read later, when
    // the key is needed.
    korvane::test::ScopedBuildSetting key("aesDefaultKey", "0123456789abcdef");
    EXPECT_EQ(Crypt::Encrypt("0123456789ABCDEF"), "ouF7jyaGJFozZ81v2hKZvw==");
}

TEST_F(CryptTest, BadIvSettingFailsWithoutShowingTheValue) {
    korvane::test::ScopedBuildSetting iv("aesIV", "short-iv");
    engine::DebugCapture log;
    EXPECT_FALSE(Crypt::Encrypt("hello").has_value());
    EXPECT_FALSE(Crypt::Decrypt("ouF7jyaGJFozZ81v2hKZvw==").has_value());
    EXPECT_TRUE(log.Contains("aesIV"));
    EXPECT_FALSE(log.Contains("short-iv"));
}

}  // namespace
