#pragma once

#include "core/big_integer.h"
#include "core/signed_file_reader.h"

// Two small RSA keys (512 bits, exponent 65537) for tests and fuzz targets
// that sign their own fixtures. They are test keys, never the game's.
namespace hvr4test
{

inline constexpr char16_t kTestExponent[] = u"10001";

inline constexpr char16_t kTestModulus[] =
    u"C440059F11D90859EFAEE76018D9728302AC489050556CC048B7548A0FED09CC"
    u"BE6022BC4A5B14F35C8047D54A086731F9CA096B27E1BE15A06AFD87FEBF4FFF";
inline constexpr char16_t kTestPrivateExponent[] =
    u"4BEA9842189D6465A61A7AD6E9C5F44E49D26B9FA7F3E3C5DE5B4D10BB686EC9"
    u"5FCDB097948A21C227427BCD7CD8E4EFD4DEAB0B8A6AACA0AE6752366C6D6901";

inline constexpr char16_t kOtherTestModulus[] =
    u"BA27E8D44B9ED8FC4D126DBC738F4CC5AFDEDEB3BE28E0670250DCF370A25DF5"
    u"BF6ABBF32C549429BD00CC409702A7A7E4BCFD587C2D39407024D824006225CB";
inline constexpr char16_t kOtherTestPrivateExponent[] =
    u"A7450528FD6A167F5EA19889252D3646CBE8EF238353279067BC514D4D8017FC"
    u"18A97B7D94FF41336CE2062C02691547DEDB5F156B6A9F4B3AF176DD72C318C1";

// The signer's half of a test key.
inline CMSignFunction TestSigner(const char16_t* modulus = kTestModulus,
                                 const char16_t* privateExponent = kTestPrivateExponent)
{
    const CMBigInteger n(modulus, 16);
    const CMBigInteger d(privateExponent, 16);
    return [n, d](const CMBigInteger& message) { return CMBigInteger::PowMod(message, d, n); };
}

} // namespace hvr4test
