// UTF-8 and UTF-16 conversion for the texts that cross the Java bridge. Java strings are
// UTF-16 and may hold unpaired surrogates; the game's texts are UTF-8 and may be cut or
// come from files and servers. Both directions replace what is not valid with U+FFFD, so no
// text can reach the JVM's own (modified UTF-8) conversion or crash it. Depends on nothing.
#pragma once

#include <string>
#include <string_view>

namespace glimzo::jni {

// UTF-8 to UTF-16. Each maximal ill-formed part (a stray continuation byte, a sequence cut
// short, an overlong form, an encoded surrogate, a value above U+10FFFF) becomes one U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD; U+0000 stays a zero byte.
std::string utf16ToUtf8(std::u16string_view text);

// UTF-8 to the JVM's modified UTF-8, the form FindClass, GetStaticMethodID and the other
// name-taking JNI functions require (-Xcheck:jni aborts the JVM on anything else): each
// UTF-16 unit of the text in one to three bytes, so a character beyond U+FFFF becomes its
// two surrogates of three bytes each, and U+0000 becomes C0 80. Ill-formed input is
// replaced as utf8ToUtf16 does.
std::string utf8ToModifiedUtf8(std::string_view text);

}  // namespace glimzo::jni
