// One ECDSA P-384 signature over SHA-384 of a text, as a TSE makes one per message: the benchmarks of the
// restaurant's TSE steps put it into their bare floors.
#pragma once

#include <QByteArray>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>

struct TP384Signatur {
    TP384Signatur() {
        EVP_PKEY_CTX* k = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
        EVP_PKEY_keygen_init(k);
        EVP_PKEY_CTX_set_ec_paramgen_curve_nid(k, NID_secp384r1);
        EVP_PKEY_keygen(k, &schluessel);
        EVP_PKEY_CTX_free(k);
    }
    ~TP384Signatur() { EVP_PKEY_free(schluessel); }
    TP384Signatur(const TP384Signatur&) = delete;
    TP384Signatur& operator=(const TP384Signatur&) = delete;
    // The DER signature.
    QByteArray Signieren(const QByteArray& text) {
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        unsigned char sig[256];
        size_t laenge = sizeof sig;
        EVP_DigestSignInit(c, nullptr, EVP_sha384(), nullptr, schluessel);
        EVP_DigestSign(c, sig, &laenge, reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()));
        EVP_MD_CTX_free(c);
        return QByteArray(reinterpret_cast<const char*>(sig), int(laenge));
    }
    EVP_PKEY* schluessel = nullptr;
};
