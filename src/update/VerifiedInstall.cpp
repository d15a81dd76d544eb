/*
 * Installs a staged plug-in. It reads the payload and its signature sidecar whole, verifies the
 * payload against the parsed sidecar fields, and only then writes the bytes from memory over the
 * target. The write goes to a uniquely named temporary file, which is flushed and then renamed by
 * handle. readWholeFile is the one reader; under LinkPolicy::Refuse it opens reparse points
 * themselves and rejects them. Temporary names come from a replaceable random-bytes source. Each
 * failure hands back a Windows error and the path it concerns, and a denied write is reported as
 * target in use when the target is found open.
 */
#include "update/VerifiedInstall.h"

#include "base/FileInUse.h"
#include "base/FileOperations.h"
#include "base/LongPathName.h"
#include "base/ScopedHandles.h"
#include "update/SignatureSidecar.h"
#include "update/SignedPayload.h"

#include <bcrypt.h>

#include <utility>

namespace {

// Bounds the name loop; 128-bit random names repeat in practice only when a test source makes
// them.
constexpr int kTemporaryNameAttempts = 8;
// 2 GiB: sizes at or above this are refused, so a size fits both MemBlock's int and one ReadFile's
// DWORD.
constexpr DWORD kMaxWholeFileBytes = 0x80000000UL;

bool systemRandomBytes(unsigned char* bytes, size_t count)
{
    return BCRYPT_SUCCESS(
        BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

// Null means systemRandomBytes; only setRandomBytesSource changes it.
RandomBytesSource g_randomBytes = nullptr;

void setError(DWORD* out, DWORD error)
{
    if (out != nullptr)
        *out = error;
}

// Fills error and path only when the caller asked for them, and passes result through so each
// failure is a single return.
InstallResult failed(InstallResult result, DWORD errorValue, const char* path, DWORD* error, String* errorPath)
{
    setError(error, errorValue);
    if (errorPath != nullptr)
        *errorPath = path;
    return result;
}

// The target path, ".new-" and 16 random bytes as hex, high nibble first.
bool randomTemporaryName(const char* targetPath, String& name)
{
    unsigned char random[16];
    const RandomBytesSource source = g_randomBytes != nullptr ? g_randomBytes : systemRandomBytes;
    if (!source(random, sizeof(random)))
        return false;
    static const char kDigits[] = "0123456789abcdef";
    char hex[sizeof(random) * 2 + 1];
    // Each byte gives two digits, high nibble first: 0x3A gives "3a", so 16 bytes make 32 digits
    // plus the terminator.
    for (size_t i = 0; i < sizeof(random); ++i) {
        hex[2 * i] = kDigits[random[i] >> 4];
        hex[2 * i + 1] = kDigits[random[i] & 0x0F];
    }
    hex[sizeof(hex) - 1] = '\0';
    name = StringFromPieces(targetPath, ".new-", hex);
    return true;
}

bool writeAllAndRename(HANDLE file, const void* bytes, uint32_t count, const char* targetPath)
{
    DWORD written = 0;
    // Nothing is written for a zero count, and a short write also counts as failure.
    if (count > 0 && (!WriteFile(file, bytes, count, &written, nullptr) || written != count)) {
        // A short write can succeed without setting an error, so ERROR_WRITE_FAULT is set for the
        // caller, who reads it through GetLastError.
        if (GetLastError() == ERROR_SUCCESS)
            SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    // The data is flushed before the rename, so target never names a file whose content sits only
    // in the cache.
    if (!FlushFileBuffers(file))
        return false;
    const LongPathName target(targetPath);
    if (!target.isValid())
        return false;
    // The rename works on the handle that wrote the bytes; the temporary name is never opened
    // again, so it cannot be swapped in between.
    return fileRenameByHandleW(file, target.wideForm(), true);
}

}

bool isReparsePointHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    // A failed query counts as a reparse point, so a caller that refuses links also refuses
    // anything it cannot inspect.
    return !GetFileInformationByHandle(file, &information) ||
           (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

RandomBytesSource setRandomBytesSource(RandomBytesSource source)
{
    const RandomBytesSource previous = g_randomBytes;
    g_randomBytes = source;
    return previous;
}

bool readWholeFile(const char* path, MemBlock& out, DWORD& error, LinkPolicy links)
{
    out = MemBlock();
    error = ERROR_SUCCESS;
    // Under Refuse the open does not follow a reparse point but opens the point itself, so the
    // check below can see its attribute.
    const DWORD flags = links == LinkPolicy::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL;
    ScopedHandle file(fileCreate(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr));
    if (file) {
        LARGE_INTEGER size = {};
        if (links == LinkPolicy::Refuse && isReparsePointHandle(file.get())) {
            error = kErrorStoppedOnSymlink;
        } else if (!GetFileSizeEx(file.get(), &size)) {
            error = GetLastError();
        } else if (size.QuadPart >= static_cast<LONGLONG>(kMaxWholeFileBytes)) {
            error = ERROR_FILE_TOO_LARGE;
        } else if (size.QuadPart > 0) {
            MemBlock bytes(static_cast<int>(size.QuadPart));
            DWORD read = 0;
            if (bytes.getMemory() == nullptr)
                error = ERROR_NOT_ENOUGH_MEMORY;
            else if (!ReadFile(file.get(), bytes.getMemory(), static_cast<DWORD>(size.QuadPart), &read, nullptr))
                error = GetLastError();
            else if (read != static_cast<DWORD>(size.QuadPart))
                error = ERROR_HANDLE_EOF;
            else
                out = std::move(bytes);
        }
    } else {
        error = GetLastError();
    }
    // The handle is closed before SetLastError, so the reason set last is the one the caller sees.
    file.reset();
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

bool readWholeFileAsText(const char* path, String& out, DWORD& error, LinkPolicy links)
{
    out = nullptr;
    MemBlock bytes;
    if (!readWholeFile(path, bytes, error, links))
        return false;
    if (bytes.getSize() > 0)
        out.setN(static_cast<const char*>(bytes.getMemory()), static_cast<size_t>(bytes.getSize()));
    return true;
}

bool writeFileAtomically(const char* targetPath, const void* bytes, uint32_t count, DWORD* error)
{
    setError(error, ERROR_SUCCESS);
    String temporary;
    ScopedHandle file;
    // The loop ends once a file is created or after eight names; only an existing name moves on to
    // another attempt.
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !file; ++attempt) {
        if (!randomTemporaryName(targetPath, temporary)) {
            setError(error, ERROR_GEN_FAILURE);
            return false;
        }
        // Created new and unshared, so nobody else can have it open or have
        // placed a link under its name.
        file.reset(fileCreate(temporary.getValue(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file) {
            const DWORD createError = GetLastError();
            if (createError != ERROR_FILE_EXISTS && createError != ERROR_ALREADY_EXISTS) {
                setError(error, createError);
                return false;
            }
        }
    }
    // All eight names already existed.
    if (!file) {
        setError(error, ERROR_FILE_EXISTS);
        return false;
    }
    if (writeAllAndRename(file.get(), bytes, count, targetPath))
        return true;
    // The error is taken before closing and deleting, which can change the last error.
    const DWORD writeError = GetLastError();
    file.reset();
    // Removes the temporary so a failed write leaves no ".new-" file; a failed delete is not
    // reported.
    fileDelete(temporary.getValue());
    setError(error, writeError);
    return false;
}

InstallResult installVerifiedFile(const char* payloadPath, const char* sidecarPath, const char* targetPath,
                                  DWORD* error, String* errorPath, LinkPolicy links)
{
    setError(error, ERROR_SUCCESS);
    if (errorPath != nullptr)
        *errorPath = nullptr;

    MemBlock payload;
    DWORD readError = ERROR_SUCCESS;
    if (!readWholeFile(payloadPath, payload, readError, links))
        return failed(InstallResult::NotVerified, readError, payloadPath, error, errorPath);
    // An empty payload is refused with ERROR_INVALID_DATA before the sidecar is read.
    if (payload.getSize() == 0)
        return failed(InstallResult::NotVerified, ERROR_INVALID_DATA, payloadPath, error, errorPath);
    String sidecar;
    if (!readWholeFileAsText(sidecarPath, sidecar, readError, links))
        return failed(InstallResult::NotVerified, readError, sidecarPath, error, errorPath);
    SignatureFields fields;
    if (!parseSignatureFile(sidecar.getValue(), fields))
        return failed(InstallResult::NotVerified, ERROR_INVALID_DATA, sidecarPath, error, errorPath);
    if (!verifySignedPayload(payload.getMemory(), payload.getSize(), signatureRefsOf(fields)))
        return failed(InstallResult::NotVerified, ERROR_INVALID_DATA, payloadPath, error, errorPath);

    DWORD writeError = ERROR_SUCCESS;
    // The verified bytes in memory are what gets written, so changing the payload file after the
    // read cannot reach the target.
    if (writeFileAtomically(targetPath, payload.getMemory(), static_cast<uint32_t>(payload.getSize()), &writeError))
        return InstallResult::Installed;
    // Sharing and lock violations count as in use directly. Access denied counts as in use only
    // when fileIsInUseW finds the target open.
    bool inUse = writeError == ERROR_SHARING_VIOLATION || writeError == ERROR_LOCK_VIOLATION;
    if (writeError == ERROR_ACCESS_DENIED) {
        const LongPathName target(targetPath);
        inUse = target.isValid() && fileIsInUseW(target.wideForm());
    }
    return failed(inUse ? InstallResult::TargetInUse : InstallResult::TargetNotWritten, writeError, targetPath, error,
                  errorPath);
}
