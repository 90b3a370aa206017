/*
 * One-byte enumerations numbered from zero in declaration order, so a value inserted in the middle
 * shifts the number of those after it.
 */
#pragma once
// Enumerations of the certificate, signing and transport orchestration and its settings.
#include <cstdint>

namespace nfe {

enum class TSSLTipoCertificado : std::uint8_t { tpcDesconhecido, tpcA1, tpcA3 };
// The libxml2 signer derives only dgstSHA1, dgstSHA256 and dgstSHA512 from an algorithm URI and
// raises for other URIs.
enum class TSSLDgst : std::uint8_t { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum class TSSLHashOutput : std::uint8_t { outHexa, outBase64, outBinary };
enum class TSSLStoreLocation : std::uint8_t { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };

enum class TSSLLib : std::uint8_t { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum class TSSLCryptLib : std::uint8_t { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib : std::uint8_t { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib : std::uint8_t { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLType : std::uint8_t {
    LT_all,
    LT_SSLv2,
    LT_SSLv3,
    LT_TLSv1,
    LT_TLSv1_1,
    LT_TLSv1_2,
    LT_TLSv1_3,
    LT_SSHv2
};

}  // namespace nfe
