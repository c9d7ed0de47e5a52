/*
 * Wraps OpenSSL calls so that callers deal in owning pointers, strings and byte vectors.
 * NeuerSchluessel creates a key and its certificate; the PEM and DER functions turn these into
 * storable form and back, and the remaining functions sign, hash or read single values from them.
 * Raw pointers passed in stay the caller's, and failures show as false, an empty result, a null
 * pointer or 0 instead of an exception. There is no state shared between calls.
 */
#include "krypto_hilfen.h"

#include <ctime>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace krypto {

namespace {

struct BioFreigabe {
    void operator()(BIO* p) const { BIO_free_all(p); }
};
struct BnFreigabe {
    void operator()(BIGNUM* p) const { BN_free(p); }
};
using Bio = std::unique_ptr<BIO, BioFreigabe>;
using Zahl = std::unique_ptr<BIGNUM, BnFreigabe>;

// The pointer leads into the BIO's own memory and the text has no terminating zero, hence the copy
// by length while the BIO still exists.
std::string BioText(BIO* bio) {
    char* daten = nullptr;
    const long laenge = BIO_get_mem_data(bio, &daten);
    return std::string(daten, static_cast<size_t>(laenge));
}

// Copies a buffer OpenSSL allocated and frees it.
Bytes Uebernehmen(unsigned char* puffer, long laenge) {
    // OpenSSL's encoders report failure with a length of zero or less, which becomes an empty
    // result here; OPENSSL_free accepts null.
    Bytes ergebnis = puffer && laenge > 0 ? Bytes(puffer, puffer + laenge) : Bytes();
    OPENSSL_free(puffer);
    return ergebnis;
}

// The BIO reads straight from `daten` without copying, so the buffer must outlive it.
Bio LeseBio(const void* daten, size_t laenge) { return Bio(BIO_new_mem_buf(daten, static_cast<int>(laenge))); }

// `umwandlung` is BN_bn2dec or BN_bn2hex; both return a string allocated by OpenSSL, which is
// freed here after copying. A failed conversion gives an empty text.
std::string ZahlText(X509* zertifikat, char* (*umwandlung)(const BIGNUM*)) {
    Zahl zahl(ASN1_INTEGER_to_BN(X509_get0_serialNumber(zertifikat), nullptr));
    char* text = zahl ? umwandlung(zahl.get()) : nullptr;
    std::string ergebnis = text ? text : "";
    OPENSSL_free(text);
    return ergebnis;
}

bool Erweiterung(X509* zertifikat, int nid, const char* wert) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&ctx, zertifikat, zertifikat, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, wert);
    const bool ok = ext && X509_add_ext(zertifikat, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed whether or not adding it worked.
    X509_EXTENSION_free(ext);
    return ok;
}

} // namespace

// Use the two outputs only after a true result: on false they may already hold a key or a
// half-filled certificate.
bool NeuerSchluessel(const char* kurve, const EVP_MD* hash, const std::string& organisation, const std::string& name,
                     long tage, PKey& schluessel, Zertifikat& zertifikat) {
    schluessel.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", kurve));
    zertifikat.reset(X509_new());
    unsigned char zufall[8];
    if (!schluessel || !zertifikat || RAND_bytes(zufall, sizeof zufall) != 1)
        return false;
    // Clearing the top bit keeps the number positive, and setting 0x10 keeps the first hexadecimal
    // digit from being zero: 0x83 becomes 0x03, then 0x13.
    zufall[0] = static_cast<unsigned char>((zufall[0] & 0x7f) | 0x10);
    Zahl serial(BN_bin2bn(zufall, sizeof zufall, nullptr));
    X509* z = zertifikat.get();
    X509_NAME* subjekt = X509_get_subject_name(z);
    auto eintrag = [&](const char* feld, const std::string& wert) {
        return X509_NAME_add_entry_by_txt(subjekt, feld, MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char*>(wert.data()),
                                          static_cast<int>(wert.size()), -1, 0) == 1;
    };
    // The order matters: the issuer is copied from the subject once its entries are complete, and
    // signing comes last because the signature covers everything set before. Version value 2
    // denotes X.509 v3, which extensions require. The start is set in seconds and the end in days,
    // both counted from now, so `tage` = 365 spans 366 days in all.
    return serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(z)) && X509_set_version(z, 2) == 1 &&
           X509_gmtime_adj(X509_getm_notBefore(z), -86400) && X509_time_adj_ex(X509_getm_notAfter(z), static_cast<int>(tage), 0, nullptr) &&
           X509_set_pubkey(z, schluessel.get()) == 1 && eintrag("C", "AT") && eintrag("O", organisation) &&
           eintrag("CN", name) && X509_set_issuer_name(z, subjekt) == 1 &&
           Erweiterung(z, NID_basic_constraints, "critical,CA:TRUE") &&
           Erweiterung(z, NID_key_usage, "critical,digitalSignature,keyCertSign") &&
           X509_sign(z, schluessel.get(), hash) > 0;
}

std::string SchluesselPem(EVP_PKEY* schluessel) {
    Bio bio(BIO_new(BIO_s_mem()));
    // No cipher is given, so the text holds the private key unencrypted.
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), schluessel, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    return BioText(bio.get());
}

std::string ZertifikatPem(X509* zertifikat) {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), zertifikat) != 1)
        return {};
    return BioText(bio.get());
}

Bytes ZertifikatDer(X509* zertifikat) {
    unsigned char* der = nullptr;
    const int laenge = i2d_X509(zertifikat, &der);
    return Uebernehmen(der, laenge);
}

PKey SchluesselAusPem(const std::string& pem) {
    Bio bio = LeseBio(pem.data(), pem.size());
    return PKey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Zertifikat ZertifikatAusPem(const std::string& pem) {
    Bio bio = LeseBio(pem.data(), pem.size());
    return Zertifikat(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Zertifikat ZertifikatAusDer(const Bytes& der) {
    // d2i_X509 advances the pointer it is given, hence the separate variable.
    const unsigned char* p = der.data();
    return Zertifikat(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
}

Bytes SignaturRS(EVP_PKEY* schluessel, const EVP_MD* hash, const unsigned char* daten, size_t laenge, int haelfte) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t derLaenge = 0;
    // Called without an output buffer, EVP_DigestSign only reports the largest possible DER size.
    // The second call signs and lowers `derLaenge` to the bytes really written, so that value, not
    // der.size(), bounds the parsing below.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, hash, nullptr, schluessel) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &derLaenge, daten, laenge) != 1)
        return {};
    Bytes der(derLaenge);
    if (EVP_DigestSign(ctx.get(), der.data(), &derLaenge, daten, laenge) != 1)
        return {};
    const unsigned char* p = der.data();
    std::unique_ptr<ECDSA_SIG, void (*)(ECDSA_SIG*)> sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(derLaenge)),
                                                         ECDSA_SIG_free);
    Bytes rs(2 * static_cast<size_t>(haelfte));
    // DER drops leading zeros, while R || S needs fixed widths. BN_bn2binpad pads on the left, so
    // a 31-byte R gets one 0x00 in front for `haelfte` = 32; a number too large for its half makes
    // the result empty.
    if (!sig || BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), rs.data(), haelfte) != haelfte ||
        BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), rs.data() + haelfte, haelfte) != haelfte)
        return {};
    return rs;
}

Bytes Hash(const EVP_MD* hash, const void* daten, size_t laenge) {
    Bytes ergebnis(static_cast<size_t>(EVP_MD_get_size(hash)));
    unsigned int geschrieben = 0;
    if (EVP_Digest(daten, laenge, ergebnis.data(), &geschrieben, hash, nullptr) != 1)
        return {};
    ergebnis.resize(geschrieben);
    return ergebnis;
}

Bytes OeffentlicherPunkt(EVP_PKEY* schluessel) {
    unsigned char* punkt = nullptr;
    // The length is 0 on failure, which yields an empty result; a P-256 key gives 1 + 32 + 32 = 65
    // bytes.
    const size_t laenge = EVP_PKEY_get1_encoded_public_key(schluessel, &punkt);
    return Uebernehmen(punkt, static_cast<long>(laenge));
}

std::string SeriennummerDezimal(X509* zertifikat) { return ZahlText(zertifikat, BN_bn2dec); }
std::string SeriennummerHex(X509* zertifikat) { return ZahlText(zertifikat, BN_bn2hex); }

int64_t GueltigBis(X509* zertifikat) {
    struct tm zeit {};
    if (ASN1_TIME_to_tm(X509_get0_notAfter(zertifikat), &zeit) != 1)
        return 0;
    // The fields are in UTC; mktime would read them as local time and shift the result.
    return static_cast<int64_t>(timegm(&zeit));
}

} // namespace krypto
