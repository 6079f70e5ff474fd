// Fuzz target: the HTTP client's redirect check, the rule that a redirect is followed only
// to the scheme, host and port the request was made to. The input is two URLs (split at
// the first zero byte): the request's and the redirect's target. Besides the check on them
// as given, URLs are built from the input's host and compared with what the rule says of
// them: another path or a default port spelled out, or upper-case scheme and host, keeps
// the origin; another scheme or port leaves it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzEnv.h"
#include "engine/platform/HttpClient.h"

using engine::HttpClient;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = fuzzenv::asText(data, size);
    const std::size_t cut = text.find('\0');
    const std::string from = text.substr(0, cut);
    const std::string to = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const bool same = HttpClient::isSameOrigin(from, to);
    if (same != HttpClient::isSameOrigin(to, from)) std::abort();  // the rule is symmetric
    if (same && !HttpClient::isSameOrigin(from, from)) std::abort();

    // A host name from the input's letters, digits, dots and dashes.
    std::string host;
    for (char c : from) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-') host += c;
        if (host.size() >= 40) break;
    }
    if (host.empty()) host = "example.org";
    const std::string base = "http://" + host;
    if (!HttpClient::isSameOrigin(base + "/getConfig", base + "/getConfig")) return 0;  // not a host curl takes
    std::string upper = host;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!HttpClient::isSameOrigin(base + "/getConfig", "HTTP://" + upper + ":80/public/static/challenge.json?x=1"))
        std::abort();
    if (!HttpClient::isSameOrigin("https://" + host + "/a", "https://" + host + ":443/b")) std::abort();
    if (HttpClient::isSameOrigin(base + "/getConfig", "https://" + host + "/getConfig")) std::abort();
    if (HttpClient::isSameOrigin(base + "/getConfig", base + ":8080/getConfig")) std::abort();
    if (HttpClient::isSameOrigin(base + "/getConfig", "http://" + host + ".evil.test/getConfig")) std::abort();
    if (HttpClient::isSameOrigin(base + "/getConfig", "http://user@" + host + "x/getConfig")) std::abort();
    return 0;
}
