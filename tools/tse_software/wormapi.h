/*
 * The C interface of the software TSE (a simulator, not a certified technical security element).
 *
 * These are the functions the program's TSE driver resolves by name at run time, with the arguments the
 * driver passes. The driver declares matching function pointer types; this header is the reference for
 * them. All texts are zero-terminated; byte blocks come with their length. Every function returning a
 * WormError returns WORM_ERROR_NOERROR (0) on success.
 */
#ifndef RV_WORMAPI_H
#define RV_WORMAPI_H

#include <stdint.h>

#if defined(_WIN32)
#define WORM_API __declspec(dllexport)
#else
#define WORM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct WormContext WormContext;
typedef struct WormInfo WormInfo;
typedef struct WormTransactionResponse WormTransactionResponse;
typedef int WormError;

enum {
    WORM_ERROR_NOERROR = 0,
    WORM_ERROR_INVALID_PARAMETER = 1,
    WORM_ERROR_NO_WORM_CARD = 2,         /* the mount folder holds no "TSE_COMM.DAT" */
    WORM_ERROR_IO = 3,                   /* the TSE's files cannot be read or written */
    WORM_ERROR_TIMEOUT = 4,
    WORM_ERROR_OUTOFMEM = 5,
    WORM_ERROR_INVALID_RESPONSE = 6,
    WORM_ERROR_STORE_FULL = 7,
    WORM_ERROR_RESPONSE_MISSING = 8,
    WORM_ERROR_EXPORT_NOT_INITIALIZED = 9, /* deletion without a complete export before it */
    WORM_ERROR_EXPORT_FAILED = 10,       /* the write callback refused a chunk */
    WORM_ERROR_EXPORT_TOO_MANY_RECORDS = 11,
    /* Codes of this TSE beyond those the driver names. */
    WORM_ERROR_AUTHENTICATION_FAILED = 12, /* wrong PIN or PUK */
    WORM_ERROR_PIN_BLOCKED = 13,         /* no retries left */
    WORM_ERROR_NOT_AUTHORIZED = 14,      /* the call needs a login (admin or time admin) */
    WORM_ERROR_NOT_SET_UP = 15,          /* the TSE was never set up (worm_tse_setup) */
    WORM_ERROR_SELFTEST_REQUIRED = 16,   /* no self-test in this context yet */
    WORM_ERROR_TIME_NOT_SET = 17,        /* no time set in this context yet */
    WORM_ERROR_TRANSACTION_NOT_STARTED = 18, /* unknown or finished transaction, or another client's */
    WORM_ERROR_ALREADY_SET_UP = 19
};

/* Users of worm_user_login and worm_user_unblock. */
enum { WORM_USER_ADMIN = 1, WORM_USER_TIME_ADMIN = 2 };

/* Receives the export in chunks; returns 0 to go on, anything else stops the export. */
typedef int (*WormExportTarCallback)(const unsigned char* chunk, unsigned int chunkLength, void* callbackData);

/* Opens the TSE whose drive (here: folder) is `mountPoint`; fills *context. */
WORM_API WormError worm_init(WormContext** context, const char* mountPoint);
WORM_API WormError worm_cleanup(WormContext* context);

/* Set-up, once per TSE: the TSE's key and certificate, the PUK and the two PINs. There are no defaults. */
WORM_API WormError worm_tse_setup(WormContext* context, const unsigned char* puk, int pukLength,
                                  const unsigned char* adminPin, int adminPinLength,
                                  const unsigned char* timeAdminPin, int timeAdminPinLength);

WORM_API WormError worm_tse_runSelfTest(WormContext* context, const char* clientId);
WORM_API WormError worm_user_login(WormContext* context, int userId, const unsigned char* pin, int pinLength,
                                   int* remainingRetries);
WORM_API WormError worm_user_unblock(WormContext* context, int userId, const unsigned char* puk, int pukLength,
                                     const unsigned char* newPin, int newPinLength, int* remainingRetries);
WORM_API WormError worm_tse_ers_enable(WormContext* context);
WORM_API WormError worm_tse_ctss_enable(WormContext* context);

/* Status. worm_info_new gives an empty info object owned by the context (freed by worm_cleanup, or earlier
 * by worm_info_free); worm_info_read fills it. */
WORM_API WormInfo* worm_info_new(WormContext* context);
WORM_API void worm_info_free(WormInfo* info);
WORM_API WormError worm_info_read(WormInfo* info);
WORM_API int64_t worm_info_remainingSignatures(const WormInfo* info);
WORM_API int worm_info_isErsInterfaceActive(const WormInfo* info);
WORM_API int worm_info_initializationState(const WormInfo* info); /* 1 once set up */
WORM_API int worm_info_hasPassedSelfTest(const WormInfo* info);
WORM_API int64_t worm_info_certificateExpirationDate(const WormInfo* info); /* Unix seconds, UTC */
WORM_API int worm_info_firmwareVersion(const WormInfo* info);
WORM_API int64_t worm_info_capacity(const WormInfo* info); /* bytes */
WORM_API int64_t worm_info_size(const WormInfo* info);     /* bytes in use */
/* The bytes stay owned by the info object. Serial: SHA-256 of the public key (32 bytes). Public key: the
 * uncompressed P-384 point (97 bytes). */
WORM_API void worm_info_tseSerialNumber(const WormInfo* info, const unsigned char** serialNumber, int* length);
WORM_API void worm_info_tsePublicKey(const WormInfo* info, const unsigned char** publicKey, int* length);

/* The log-message certificate as text (Base64 of its DER bytes, one line, no terminating zero). With
 * buffer NULL, *length receives the size; a buffer shorter than that gives INVALID_PARAMETER. */
WORM_API WormError worm_getLogMessageCertificate(WormContext* context, unsigned char* buffer, unsigned int* length);

/* Sets the TSE clock to `unixTime` (seconds, UTC); needs the admin or the time admin logged in. */
WORM_API WormError worm_transaction_openStore(WormContext* context, int64_t unixTime);

/* Response objects do not depend on the context: they may be freed after worm_cleanup. */
WORM_API WormTransactionResponse* worm_transaction_response_new(WormContext* context);
WORM_API void worm_transaction_response_free(WormTransactionResponse* response);
WORM_API WormError worm_transaction_start(WormContext* context, const char* clientId,
                                          const unsigned char* processData, unsigned int processDataLength,
                                          const char* processType, WormTransactionResponse* response);
WORM_API WormError worm_transaction_finish(WormContext* context, const char* clientId, int64_t transactionNumber,
                                           const unsigned char* processData, unsigned int processDataLength,
                                           const char* processType, WormTransactionResponse* response);
/* The numbers of the transactions of `clientId` (NULL or empty: every client) that are started and not
 * finished, in rising order: `skip` of them passed over, at most `transactionNumbersLength` written into
 * `transactionNumbers`, their count into *storedTransactionNumbers. */
WORM_API WormError worm_transaction_listStartedTransactions(WormContext* context, const char* clientId, int skip,
                                                            uint64_t* transactionNumbers, int transactionNumbersLength,
                                                            int* storedTransactionNumbers);
WORM_API int64_t worm_transaction_response_transactionNumber(const WormTransactionResponse* response);
WORM_API int64_t worm_transaction_response_logTime(const WormTransactionResponse* response);
WORM_API int64_t worm_transaction_response_signatureCounter(const WormTransactionResponse* response);
/* The signature R || S (96 bytes), owned by the response object. */
WORM_API void worm_transaction_response_signature(const WormTransactionResponse* response,
                                                  const unsigned char** signature, int* length);

/* Exports as a TAR stream. Bounds are inclusive; a NULL or empty client id takes every client. */
WORM_API WormError worm_export_tar(WormContext* context, WormExportTarCallback callback, void* callbackData);
WORM_API WormError worm_export_tar_filtered_time(WormContext* context, int64_t startDate, int64_t endDate,
                                                 const char* clientId, WormExportTarCallback callback,
                                                 void* callbackData);
WORM_API WormError worm_export_tar_filtered_transaction(WormContext* context, int64_t startTransactionNumber,
                                                        int64_t endTransactionNumber, const char* clientId,
                                                        WormExportTarCallback callback, void* callbackData);
/* Deletes the log entries of the last complete export (worm_export_tar); later entries stay. */
WORM_API WormError worm_export_deleteStoredData(WormContext* context);

#ifdef __cplusplus
}
#endif

#endif
