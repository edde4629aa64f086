// Configure-time helper: prints, as 64 hex digits, the key SQLCipher 3 derives from a
// password and a salt (PBKDF2-HMAC-SHA1, 64,000 iterations, 32 bytes).
// Usage: DeriveTableKey <password as hex> <salt as 32 hex digits>

#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kIterations = 64000; // SQLCipher 3's default
constexpr int kKeyBytes = 32;

// False when text is not an even number of hex digits.
bool FromHex(const std::string &text, std::vector<unsigned char> &bytes) {
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + i, "%2x", &value) != 1)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<unsigned char> password, salt;
    if (argc != 3 || !FromHex(argv[1], password) || !FromHex(argv[2], salt) || salt.size() != 16) {
        std::fputs("usage: DeriveTableKey <password hex> <salt: 32 hex digits>\n", stderr);
        return 2;
    }
    unsigned char key[kKeyBytes];
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char *>(password.data()),
                               static_cast<int>(password.size()), salt.data(),
                               static_cast<int>(salt.size()), kIterations, kKeyBytes, key) != 1)
        return 1;
    for (unsigned char byte : key)
        std::printf("%02x", byte);
    return 0;
}
