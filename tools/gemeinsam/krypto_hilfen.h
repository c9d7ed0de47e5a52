#pragma once

// OpenSSL plumbing shared by the simulated signing devices (the RKSV card and the software TSE): a key with
// its self-signed certificate, plain R || S signatures, conversions. Plain C++, no Qt: the TSE is a library
// that a program of any kind may load.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace krypto {

using Bytes = std::vector<unsigned char>;

struct PKeyFreigabe {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Freigabe {
    void operator()(X509* p) const { X509_free(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, PKeyFreigabe>;
using Zertifikat = std::unique_ptr<X509, X509Freigabe>;

// A new EC key on `kurve` ("P-256", "P-384") and a self-signed certificate for it, valid from yesterday for
// `tage` days, with a random positive serial number of 16 hexadecimal digits. The subject names the
// organisation `organisation` and the common name `name`.
bool NeuerSchluessel(const char* kurve, const EVP_MD* hash, const std::string& organisation, const std::string& name,
                     long tage, PKey& schluessel, Zertifikat& zertifikat);

std::string SchluesselPem(EVP_PKEY* schluessel);
std::string ZertifikatPem(X509* zertifikat);
Bytes ZertifikatDer(X509* zertifikat);
PKey SchluesselAusPem(const std::string& pem);
Zertifikat ZertifikatAusPem(const std::string& pem);
Zertifikat ZertifikatAusDer(const Bytes& der);

// ECDSA over `daten` with `hash`, as the plain value R || S, each half `haelfte` bytes (32 for P-256, 48 for
// P-384). Empty when signing fails.
Bytes SignaturRS(EVP_PKEY* schluessel, const EVP_MD* hash, const unsigned char* daten, size_t laenge, int haelfte);
Bytes Hash(const EVP_MD* hash, const void* daten, size_t laenge);
// The public key as an uncompressed point (0x04 || X || Y).
Bytes OeffentlicherPunkt(EVP_PKEY* schluessel);

std::string SeriennummerDezimal(X509* zertifikat);
std::string SeriennummerHex(X509* zertifikat);
// The end of the validity in Unix seconds (UTC); 0 when unreadable.
int64_t GueltigBis(X509* zertifikat);

} // namespace krypto
